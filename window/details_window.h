// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/details.h"
#include "veltrane/details_parts_table.h"
#include "veltrane/details_table.h"
#include "veltrane/part_fields.h"

namespace veltrane::window {

// A chart of the details window: paints its picture, or the window's face
// when there is none.
class ChartView : public QWidget {
 public:
  explicit ChartView(QWidget* parent) : QWidget(parent) {}
  void set_picture(std::optional<ChartPicture> picture);
  const std::optional<ChartPicture>& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<ChartPicture> picture_;
};

// The details of the latest calculation, built from the details table:
// every value with four significant digits, the margin to resonance, the
// tolerance verdicts, the reactance and Smith charts, and buttons that save
// the calculation's files. Non-modal; owned by the calculator window.
class DetailsWindow : public QWidget {
  Q_OBJECT

 public:
  // Asks where to save: the dialog's caption, a suggested name and the
  // filters; returns the chosen file, or an empty text when cancelled.
  using FileChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& name,
                            const QString& filters, QString* chosen_filter)>;

  // Asks which file to open: the dialog's caption and filter; returns the
  // chosen file, or an empty text when cancelled.
  using OpenChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;

  explicit DetailsWindow(QWidget* owner);

  void show_calculation(const Calculation& calculation);
  // The file dialog; tests give their own.
  void set_file_chooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  const CalculationDetails& shown() const { return shown_.shown; }
  // The open dialog of "Load measured part…"; tests give their own.
  void set_open_chooser(OpenChooser chooser) { opener_ = std::move(chooser); }
  // The details with the parts as they are.
  const RealCalculationDetails& shown_real() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void save(form::DetailsExport what);
  void make_parts_section();
  void refresh_parts();
  void load_part(PartRole role);
  void clear_part(PartRole role);
  std::optional<MeasuredPart>& measured(PartRole role);

  std::vector<QWidget*> controls_;        // as the details table
  std::vector<QWidget*> part_controls_;   // as the Parts table
  std::optional<Calculation> calculation_;
  bool stale_ = false;  // a calculation came while hidden: shown when it is shown
  RealCalculationDetails shown_;
  std::optional<MeasuredPart> measured_inductor_;
  std::optional<MeasuredPart> measured_capacitor_;
  FileChooser chooser_;
  OpenChooser opener_;
};

}  // namespace veltrane::window
