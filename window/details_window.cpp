// SPDX-License-Identifier: MIT
#include "details_window.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "chart_painter.h"
#include "veltrane/control_table.h"
#include "veltrane/export_files.h"

namespace veltrane::window {
namespace {

using namespace veltrane::form;

QString qt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString chosen_by_dialog(QWidget* parent, const QString& caption, const QString& name,
                         const QString& filters, QString* chosen_filter) {
  return QFileDialog::getSaveFileName(parent, caption, name, filters, chosen_filter);
}

QWidget* make_control(const DetailsControl& c, QWidget* parent) {
  switch (c.kind) {
    case DetailsKind::label: {
      auto* label = new QLabel(qt(c.caption), parent);
      label->setAlignment((c.align == Align::right ? Qt::AlignRight : Qt::AlignHCenter) |
                          Qt::AlignTop);
      return label;
    }
    case DetailsKind::output:
    case DetailsKind::input: {
      auto* field = new QLineEdit(qt(c.caption), parent);
      field->setReadOnly(c.kind == DetailsKind::output);
      field->setAlignment(c.align == Align::centre ? Qt::AlignCenter : Qt::AlignLeft);
      return field;
    }
    case DetailsKind::chart:
      return new ChartView(parent);
    case DetailsKind::save_button: {
      auto* button = new QPushButton(qt(c.caption), parent);
      button->setAutoDefault(false);
      return button;
    }
  }
  return nullptr;
}

// The picture of a chart control for a calculation, at its place's size.
std::optional<ChartPicture> chart_of(const DetailsControl& c, const CalculationDetails& d) {
  if (!d.analysis) return std::nullopt;
  const ChartKind kind = c.chart == DetailsChart::smith ? ChartKind::smith : ChartKind::reactance;
  return layout_chart_in_box(kind, *d.analysis, d.texts, to_pixels(c.width), to_pixels(c.height));
}

}  // namespace

void ChartView::set_picture(std::optional<ChartPicture> picture) {
  if (picture == picture_) return;  // the same picture needs no paint
  picture_ = std::move(picture);
  setAccessibleDescription(picture_ ? qt(picture_->description) : QString());
  update();
}

void ChartView::paintEvent(QPaintEvent*) {
  if (!picture_) return;
  QPainter painter(this);
  paint_chart(painter, *picture_);
}

DetailsWindow::DetailsWindow(QWidget* owner)
    // A tool window of the calculator window: transient for it (it stays
    // above it and shows no task of its own), with a close button only.
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      chooser_(chosen_by_dialog) {
  setObjectName("details");
  setWindowTitle(qt(kDetailsCaption));
  setFixedSize(to_pixels(kDetailsWidthTwips), to_pixels(kDetailsHeightTwips));
  QFont font(qt(kFontFamily));
  font.setPointSizeF(kFontPoints);
  font.setBold(kFontBold);
  setFont(font);

  // Made in the table's order, which is the tab order.
  for (const DetailsControl& c : kDetailsControls) {
    QWidget* widget = make_control(c, this);
    widget->setObjectName(qt(c.name));
    widget->setGeometry(to_pixels(c.left), to_pixels(c.top), to_pixels(c.width),
                        to_pixels(c.height));
    widget->setAccessibleName(qt(c.accessible.empty() ? c.caption : c.accessible));
    if (c.kind == DetailsKind::input) {
      connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
              &DetailsWindow::refresh);
    }
    if (c.kind == DetailsKind::save_button) {
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
              [this, what = c.save] { save(what); });
    }
    controls_.push_back(widget);
  }
  refresh();
}

void DetailsWindow::show_calculation(const Calculation& calculation) {
  calculation_ = calculation;
  refresh();
}

void DetailsWindow::refresh() {
  const auto typed = details_input_texts([this](std::size_t i) {
    return static_cast<QLineEdit*>(controls_[i])->text().toStdString();
  });
  shown_ = calculation_ ? calculation_details(*calculation_, extra_texts(typed)) : CalculationDetails{};
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const DetailsControl& c = kDetailsControls[i];
    if (c.kind == DetailsKind::output) {
      // Only a text that changed is set: each one set is painted again.
      auto* field = static_cast<QLineEdit*>(controls_[i]);
      const QString text = qt(details_value_text(shown_, c));
      if (text == field->text()) continue;
      field->setText(text);
      field->setCursorPosition(0);
      field->setToolTip(text);
    } else if (c.kind == DetailsKind::chart) {
      static_cast<ChartView*>(controls_[i])->set_picture(chart_of(c, shown_));
    } else if (c.kind == DetailsKind::save_button) {
      controls_[i]->setEnabled(shown_.analysis && shown_.analysis->ok());
    }
  }
}

void DetailsWindow::save(DetailsExport what) {
  if (!calculation_ || !shown_.analysis || !shown_.analysis->ok()) return;
  QStringList filters;
  QString name;
  std::vector<ExportFormat> formats;
  for (const ExportFile& f : kExportFiles) {
    if (f.save != what) continue;
    filters += qt(f.filter_name) + QStringLiteral(" (*.") + qt(export_extension(f.format)) + ')';
    if (name.isEmpty()) name = qt(f.default_name);
    formats.push_back(f.format);
  }
  QString filter;
  const QString path = chooser_(this, tr("Save"), name, filters.join(QStringLiteral(";;")), &filter);
  if (path.isEmpty()) return;
  const auto chosen = static_cast<std::size_t>(std::max<qsizetype>(filters.indexOf(filter), 0));
  const ExportFormat format = export_format_for(path.toStdString(), formats, chosen);
  const ExportText saved = export_file(format, *shown_.analysis, shown_.texts);
  QString error = qt(saved.error);
  if (saved.ok()) {
    QSaveFile out(path);
    const bool written =
        out.open(QIODevice::WriteOnly) &&
        out.write(saved.text.data(), static_cast<qint64>(saved.text.size())) ==
            static_cast<qint64>(saved.text.size()) &&
        out.commit();
    if (!written) error = out.errorString();
  }
  if (!error.isEmpty()) {
    auto* box = new QMessageBox(QMessageBox::Warning, qt(kDetailsCaption),
                                qt(not_saved_text(path.toStdString(), error.toStdString())), QMessageBox::Ok, this);
    box->setObjectName("save_failed");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
}

}  // namespace veltrane::window
