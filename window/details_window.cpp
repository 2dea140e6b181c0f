// SPDX-License-Identifier: MIT
#include "details_window.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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

QString opened_by_dialog(QWidget* parent, const QString& caption, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

// "Touchstone files (*.s1p *.s2p)"
QString touchstone_filter() {
  QString patterns = qt(kTouchstonePatterns);
  patterns.replace(';', ' ');
  return qt(kTouchstoneFilterName) + QStringLiteral(" (") + patterns + ')';
}

QWidget* make_part_control(const DetailsPartControl& c, QWidget* parent) {
  switch (c.kind) {
    case PartsKind::label: {
      auto* label = new QLabel(qt(c.caption), parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case PartsKind::field: {
      auto* field = new QLineEdit(parent);
      field->setAlignment(Qt::AlignCenter);
      return field;
    }
    case PartsKind::load_button:
    case PartsKind::clear_button: {
      auto* button = new QPushButton(qt(c.caption), parent);
      button->setAutoDefault(false);
      return button;
    }
    case PartsKind::line:
    case PartsKind::notes: {
      auto* label = new QLabel(parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(c.kind == PartsKind::notes);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      QFont plain = label->font();
      plain.setBold(false);
      label->setFont(plain);
      return label;
    }
  }
  return nullptr;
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
      chooser_(chosen_by_dialog),
      opener_(opened_by_dialog) {
  setObjectName("details");
  setWindowTitle(qt(kDetailsCaption));
  setFixedSize(to_pixels(kDetailsWidthTwips), to_pixels(kDetailsHeightTwips + kDetailsPartsHeightTwips));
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
  make_parts_section();
  refresh();
}

// Below the buttons, after them in tab order.
void DetailsWindow::make_parts_section() {
  for (const DetailsPartControl& c : kDetailsPartControls) {
    QWidget* widget = make_part_control(c, this);
    widget->setObjectName(qt(c.name));
    widget->setGeometry(to_pixels(c.left), to_pixels(c.top), to_pixels(c.width), to_pixels(c.height));
    widget->setAccessibleName(qt(c.accessible.empty() ? c.caption : c.accessible));
    if (c.kind == PartsKind::field) {
      connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this, &DetailsWindow::refresh);
    } else if (c.kind == PartsKind::load_button) {
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this, role = c.role] { load_part(role); });
    } else if (c.kind == PartsKind::clear_button) {
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this, role = c.role] { clear_part(role); });
    }
    part_controls_.push_back(widget);
  }
}

std::optional<MeasuredPart>& DetailsWindow::measured(PartRole role) {
  return role == PartRole::inductor ? measured_inductor_ : measured_capacitor_;
}

// A measured file in place of the part; loading again replaces it. A file
// that holds no part is refused with the core's message and changes nothing.
void DetailsWindow::load_part(PartRole role) {
  const QString path = opener_(this, qt(kLoadMeasuredPartCaption), touchstone_filter());
  if (path.isEmpty()) return;
  QFile file(path);
  QString error;
  std::optional<PartReading> reading;
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + QStringLiteral(": ") + file.errorString();
  } else {
    const QByteArray bytes = file.readAll();
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    reading = read_measured_part(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                 std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    if (!reading->ok()) error = qt(reading->message);
  }
  if (!error.isEmpty()) {
    auto* box = new QMessageBox(QMessageBox::Warning, qt(kDetailsCaption), error, QMessageBox::Ok, this);
    box->setObjectName("part_refused");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  measured(role) = std::move(reading->part);
  refresh();
}

void DetailsWindow::clear_part(PartRole role) {
  measured(role).reset();
  refresh();
}

void DetailsWindow::refresh_parts() {
  std::string notes;
  if (shown_.real && shown_.real->evaluated) {
    for (const RealHarmonic& h : shown_.real->network.harmonics) {
      for (const std::string& note : h.notes) notes += (notes.empty() ? "" : "\n") + note;
    }
  }
  for (std::size_t i = 0; i < part_controls_.size(); ++i) {
    const DetailsPartControl& c = kDetailsPartControls[i];
    if (c.kind == PartsKind::line) {
      const std::string line =
          shown_.real ? part_line(c.role, shown_.real->network_inputs) : std::string();
      static_cast<QLabel*>(part_controls_[i])->setText(qt(line));
    } else if (c.kind == PartsKind::notes) {
      static_cast<QLabel*>(part_controls_[i])->setText(qt(notes));
    } else if (c.kind == PartsKind::clear_button) {
      part_controls_[i]->setEnabled(measured(c.role).has_value());
    }
  }
}

// A hidden window keeps the calculation and makes its details (the yield
// among them) only when it is shown again.
void DetailsWindow::show_calculation(const Calculation& calculation) {
  calculation_ = calculation;
  stale_ = !isVisible();
  if (!stale_) refresh();
}

void DetailsWindow::showEvent(QShowEvent* event) {
  if (stale_) {
    stale_ = false;
    refresh();
  }
  QWidget::showEvent(event);
}

void DetailsWindow::refresh() {
  const auto typed = details_input_texts([this](std::size_t i) {
    return static_cast<QLineEdit*>(controls_[i])->text().toStdString();
  });
  const auto parts = details_part_texts([this](std::size_t i) {
    return i < part_controls_.size() ? static_cast<QLineEdit*>(part_controls_[i])->text().toStdString()
                                     : std::string();
  });
  const MeasuredPart* lp = measured_inductor_ ? &*measured_inductor_ : nullptr;
  const MeasuredPart* cp = measured_capacitor_ ? &*measured_capacitor_ : nullptr;
  shown_ = calculation_ ? calculation_details_real(*calculation_, extra_texts(typed), part_texts(parts), lp, cp)
                        : RealCalculationDetails{};
  const CalculationDetails& view = shown_.shown;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const DetailsControl& c = kDetailsControls[i];
    if (c.kind == DetailsKind::output) {
      // Only a text that changed is set: each one set is painted again.
      auto* field = static_cast<QLineEdit*>(controls_[i]);
      const QString text = qt(details_value_text(view, c));
      if (text == field->text()) continue;
      field->setText(text);
      field->setCursorPosition(0);
      field->setToolTip(text);
    } else if (c.kind == DetailsKind::chart) {
      static_cast<ChartView*>(controls_[i])->set_picture(details_chart(c, shown_));
    } else if (c.kind == DetailsKind::save_button) {
      controls_[i]->setEnabled(view.analysis && view.analysis->ok());
    }
  }
  refresh_parts();
}

void DetailsWindow::save(DetailsExport what) {
  if (!calculation_ || !shown_.shown.analysis || !shown_.shown.analysis->ok()) return;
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
  const ExportText saved = real_details_file(format, shown_);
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
