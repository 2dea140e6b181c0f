// SPDX-License-Identifier: MIT
#include "form1.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "place_on_screen.h"
#include "veltrane/calculate.h"
#include "veltrane/control_table.h"

namespace veltrane::window {
namespace {

using namespace veltrane::form;

QString qt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment alignment(Align align) {
  switch (align) {
    case Align::right:
      return Qt::AlignRight | Qt::AlignTop;
    case Align::centre:
      return Qt::AlignHCenter | Qt::AlignTop;
    case Align::none:
      break;
  }
  return {};
}

QWidget* make_control(const Control& c, QWidget* parent) {
  switch (c.kind) {
    case ControlKind::text_field: {
      auto* field = new QLineEdit(parent);
      // No length limit: Qt's default of 32767 would silently cut a long
      // pasted number and change its value.
      field->setMaxLength(std::numeric_limits<int>::max());
      field->setText(qt(c.caption));
      field->setAlignment(Qt::AlignCenter);
      field->setAccessibleName(qt(c.accessible));
      return field;
    }
    case ControlKind::label: {
      auto* label = new QLabel(qt(c.caption), parent);
      label->setAlignment(alignment(c.align));
      label->setWordWrap(true);
      return label;
    }
    case ControlKind::button: {
      auto* button = new QPushButton(qt(c.caption), parent);
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::picture: {
      auto* picture = new QLabel(parent);
      picture->setPixmap(QPixmap(QStringLiteral(":/veltrane/") + qt(c.caption)));
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->setAttribute(Qt::WA_TransparentForMouseEvents);
      return picture;
    }
  }
  return nullptr;
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle(qt(kCaption));
  setWindowIcon(QIcon(":/veltrane/veltrane.png"));
  // A fixed tool window: title bar with a close button only, off the taskbar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The design position, moved where needed so that the whole window is on
  // the screen (a small screen, or a large QT_SCALE_FACTOR).
  const QRect wanted(to_pixels(kStartLeftTwips), to_pixels(kStartTopTwips),
                     to_pixels(kClientWidthTwips), to_pixels(kClientHeightTwips));
  QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  setGeometry(screen ? place_on_screen(wanted, screen->availableGeometry()) : wanted);
  setFixedSize(to_pixels(kClientWidthTwips), to_pixels(kClientHeightTwips));

  QFont font(qt(kFontFamily));
  font.setPointSizeF(kFontPoints);
  font.setBold(kFontBold);

  std::vector<std::pair<int, QWidget*>> focus_chain;
  for (const Control& c : kControls) {
    QWidget* widget = make_control(c, this);
    widget->setObjectName(qt(c.name));
    widget->setFont(font);
    widget->setGeometry(to_pixels(c.left), to_pixels(c.top), to_pixels(c.width),
                        to_pixels(c.height));
    if (c.kind == ControlKind::picture) widget->lower();
    if (widget->focusPolicy() != Qt::NoFocus && c.tab_order >= 0) {
      focus_chain.emplace_back(c.tab_order, widget);
    }
  }
  std::sort(focus_chain.begin(), focus_chain.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < focus_chain.size(); ++i) {
    setTabOrder(focus_chain[i - 1].second, focus_chain[i].second);
  }

  freq_txt_ = findChild<QLineEdit*>("freq_txt");
  Lp_txt_ = findChild<QLineEdit*>("Lp_txt");
  Cp_txt_ = findChild<QLineEdit*>("Cp_txt");
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    outputs_[i] = findChild<QLineEdit*>(qt(kDisplayOrder[i].name));
  }

  notice_ = new QMessageBox(QMessageBox::Warning, qt(kCaption), {}, QMessageBox::Ok, this);
  notice_->setObjectName("notice");

  connect(findChild<QPushButton*>("calc"), &QPushButton::clicked, this, &Form1::calc_Click);
  focus_chain.front().second->setFocus();
}

void Form1::calc_Click() {
  const DisplayTexts texts = run_calculate(freq_txt_->text().toStdString(),
                                           Lp_txt_->text().toStdString(),
                                           Cp_txt_->text().toStdString());
  for (std::size_t i = 0; i < kDisplayOrder.size(); ++i) {
    QLineEdit* field = outputs_[i];
    field->setText(i < texts.produced ? qt(texts.*kDisplayOrder[i].text) : QString());
    // A text wider than its field shows from its first character, as a text
    // a program put there; the tooltip holds all of it.
    field->setCursorPosition(0);
    field->setToolTip(field->text());
  }
  if (!texts.complete()) {
    notice_->setText(qt(texts.message));
    notice_->open();
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

}  // namespace veltrane::window
