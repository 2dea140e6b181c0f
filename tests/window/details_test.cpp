// SPDX-License-Identifier: MIT
// The calculator window's extras: the context menu, Copy Results, the About
// box and the details window with its charts and saved files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "details_window.h"
#include "extras.h"
#include "form1.h"
#include "measured_capacitor.h"
#include "row_name.h"
#include "veltrane/details_parts_table.h"
#include "veltrane/chart.h"
#include "veltrane/details_table.h"
#include "veltrane/exports.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"

namespace veltrane::window {
namespace {

using namespace veltrane::form;
using veltrane::test::PrintTo;

QString qt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class ExtrasTest : public testing::Test {
 protected:
  void calculate(const char* freq, const char* lp, const char* cp) {
    form.findChild<QLineEdit*>("freq_txt")->setText(freq);
    form.findChild<QLineEdit*>("Lp_txt")->setText(lp);
    form.findChild<QLineEdit*>("Cp_txt")->setText(cp);
    QTest::mouseClick(form.findChild<QPushButton*>("calc"), Qt::LeftButton);
    // A refusal's box is window-modal; it is not what these tests look at.
    if (auto* notice = form.findChild<QMessageBox*>("notice")) notice->close();
  }

  DetailsWindow* details() {
    form.extras()->run(MenuCommand::details);
    return form.extras()->details_window();
  }

  QString field(std::string_view name) {
    auto* w = details()->findChild<QLineEdit*>(qt(name));
    EXPECT_NE(w, nullptr) << name;
    return w ? w->text() : QString();
  }

  void set_field(std::string_view name, const char* text) {
    auto* w = details()->findChild<QLineEdit*>(qt(name));
    ASSERT_NE(w, nullptr) << name;
    w->setText(text);
  }
  void set_tolerance(const char* lp, const char* cp) {
    set_field("tollp_txt", lp);
    set_field("tolcp_txt", cp);
  }

  Form1 form;
};

TEST_F(ExtrasTest, TheMenuOffersTheThreeEntriesAndIsMadeOnFirstUse) {
  EXPECT_EQ(form.findChild<QMenu*>(), nullptr);
  EXPECT_EQ(form.findChild<DetailsWindow*>(), nullptr);
  QMenu* menu = form.extras()->show_menu(form.mapToGlobal(QPoint(10, 10)));
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "Copy Results");
  EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Details\xE2\x80\xA6"));
  EXPECT_EQ(actions[2]->text(), "About Veltrane");
  EXPECT_FALSE(actions[0]->isEnabled()) << "nothing to copy before a calculation";
  menu->close();
  calculate("1.9", "3.3", "2.2");
  form.extras()->show_menu(form.mapToGlobal(QPoint(10, 10)));
  EXPECT_TRUE(actions[0]->isEnabled());
  menu->close();
}

TEST_F(ExtrasTest, RightClickOnTheWindowAndShiftF10OpenTheMenu) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* label = form.findChild<QLabel*>("Label4");
  QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(label, &right);
  QMenu* menu = form.findChild<QMenu*>("context_menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  menu->close();
  QTest::keyClick(form.findChild<QLineEdit*>("Lp_txt"), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(menu->isVisible());
  menu->close();
}

TEST_F(ExtrasTest, AFieldsOwnMenuEndsWithTheEntries) {
  form.show();
  auto* field = form.findChild<QLineEdit*>("Cp_txt");
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(field, &key);
  QMenu* menu = form.findChild<QMenu*>("field_menu");
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_GE(actions.size(), 4);
  EXPECT_TRUE(actions[actions.size() - 4]->isSeparator());
  EXPECT_EQ(actions.back()->text(), "About Veltrane");
  menu->close();
}

// The core's text for the clipboard (its own tests pin every line) is what
// the menu entry puts there, for the texts as typed in the window.
TEST_F(ExtrasTest, CopyResultsPutsTheCalculationOnTheClipboard) {
  calculate("1.9", "3n3", "2.2");
  form.extras()->run(MenuCommand::copy_results);
  const InputTexts typed{"1.9", "3n3", "2.2"};
  EXPECT_EQ(QGuiApplication::clipboard()->text(), qt(results_text(typed, run_calculate(typed))));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Freq (GHz)\t1.9\t1.9 GHz\n"));
}

TEST_F(ExtrasTest, CopyResultsAfterARefusalEndsWithTheMessage) {
  calculate("1.9", "3.3", "2.2pH");
  form.extras()->run(MenuCommand::copy_results);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  ASSERT_GE(lines.size(), 15);
  EXPECT_EQ(lines[2], "Cp (pF)\t2.2pH\tnot read");
  EXPECT_EQ(lines[3], "Harmonics, Fo\t  1.90");
  EXPECT_EQ(lines[12], "Type, 3 Fo\t");
  const std::string message = run_calculate("1.9", "3.3", "2.2pH").message;
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(lines[13], "Message\t" + qt(message));
  EXPECT_EQ(lines[14], "");
}

TEST_F(ExtrasTest, AboutIsAModalBoxWithNameVersionAndLicence) {
  form.extras()->run(MenuCommand::about);
  auto* box = form.findChild<QMessageBox*>("about_box");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(box->isModal());
  EXPECT_EQ(box->windowTitle(), "About Veltrane");
  EXPECT_TRUE(box->text().startsWith("Veltrane\nVersion 1.00\n"));
  EXPECT_TRUE(box->text().contains("MIT License"));
  box->close();
}

TEST_F(ExtrasTest, TheDetailsWindowIsOneNonModalWindowOwnedByTheCalculator) {
  DetailsWindow* first = details();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_TRUE(first->isWindow());
  EXPECT_EQ(first->parentWidget(), &form);
  EXPECT_EQ(first->windowTitle(), "Veltrane Details");
  EXPECT_EQ(first->size(), QSize(904 + 328, 737 + 156));  // the Parts section below the buttons
  EXPECT_EQ(details(), first);
  EXPECT_EQ(form.findChildren<DetailsWindow*>().size(), 1);
}

TEST_F(ExtrasTest, EveryDetailsControlAsTheTableDescribes) {
  DetailsWindow* w = details();
  for (const DetailsControl& c : kDetailsControls) {
    SCOPED_TRACE(std::string(c.name));
    QWidget* control = w->findChild<QWidget*>(qt(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    EXPECT_EQ(control->accessibleName(), qt(c.accessible.empty() ? c.caption : c.accessible));
    if (c.kind == DetailsKind::output) {
      EXPECT_TRUE(static_cast<QLineEdit*>(control)->isReadOnly());
    }
    // Every value fits its field.
    if (c.kind == DetailsKind::label || c.kind == DetailsKind::save_button) {
      EXPECT_LE(QFontMetrics(control->font()).horizontalAdvance(qt(c.caption)), control->width());
    }
  }
}

struct DetailsRow {
  const char* name;
  const char* freq;
  const char* lp;
  const char* cp;
  // Per harmonic: effective value, reactance, susceptance, ratio, margin.
  std::array<std::array<const char*, 5>, 3> harmonics;
  const char* resonance;
};

// From the closed form, B = wC - 1/(wL) with w = 2 pi n f, pi = 3.1415926.
const DetailsRow kDetailsRows[] = {
    {"initial_texts", "1.9", "3.3", "2.2",
     {{{"0.07373 pF", "-1.136 k\xCE\xA9", "880.2 \xC2\xB5S", "1.017", "+1.72 %"},
       {"1.668 pF", "-25.10 \xCE\xA9", "39.84 mS", "2.034", "+103.44 %"},
       {"1.964 pF", "-14.22 \xCE\xA9", "70.33 mS", "3.052", "+205.16 %"}}},
     "1.868 GHz"},
    {"all_inductive", "0.2", "30", "2.2",
     {{{"33.49 nH", "42.09 \xCE\xA9", "-23.76 mS", "0.3228", "-67.72 %"},
       {"51.45 nH", "129.3 \xCE\xA9", "-7.734 mS", "0.6457", "-35.43 %"},
       {"483.9 nH", "1.824 k\xCE\xA9", "-548.1 \xC2\xB5S", "0.9685", "-3.15 %"}}},
     "619.5 MHz"},
    {"low_frequency", "0.05", "300", "10",
     {{{"426.2 nH", "133.9 \xCE\xA9", "-7.469 mS", "0.5441", "-45.59 %"},
       {"1.557 pF", "-1.022 k\xCE\xA9", "978.0 \xC2\xB5S", "1.088", "+8.83 %"},
       {"6.247 pF", "-169.8 \xCE\xA9", "5.888 mS", "1.632", "+63.24 %"}}},
     "91.89 MHz"},
};

class DetailsRows : public ExtrasTest, public testing::WithParamInterface<DetailsRow> {};

TEST_P(DetailsRows, ShowFourDigitsOfEveryValue) {
  const DetailsRow& row = GetParam();
  details();  // open first: it follows the click
  calculate(row.freq, row.lp, row.cp);
  const char* const rows[] = {"value", "X", "B", "ratio", "margin"};
  const char* const columns[] = {"_txt", "2_txt", "3_txt"};
  for (std::size_t n = 0; n < 3; ++n) {
    for (std::size_t r = 0; r < 5; ++r) {
      EXPECT_EQ(field(std::string(rows[r]) + columns[n]), qt(row.harmonics[n][r]))
          << rows[r] << columns[n];
    }
  }
  EXPECT_EQ(field("res_txt"), qt(row.resonance));
  EXPECT_EQ(field("note_txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, DetailsRows, testing::ValuesIn(kDetailsRows), RowName());

TEST_F(ExtrasTest, TheDetailsFollowEveryCalculate) {
  calculate("1.9", "3.3", "2.2");
  DetailsWindow* w = details();  // made after the click: shows it
  EXPECT_EQ(field("value_txt"), "0.07373 pF");
  calculate("1.0", "3.3", "2.2");
  EXPECT_EQ(field("value_txt"), "4.626 nH");
  // A refusal: nothing is shown from texts that were not read, and the
  // note says why.
  calculate("abc", "3.3", "2.2");
  EXPECT_EQ(field("value_txt"), "");
  EXPECT_EQ(field("res_txt"), "");
  EXPECT_EQ(field("note_txt"), qt(run_calculate("abc", "3.3", "2.2").message));
  EXPECT_FALSE(w->findChild<QPushButton*>("svg_btn")->isEnabled());
  EXPECT_FALSE(w->findChild<ChartView*>("chart_img")->picture().has_value());
  // No inductance: no resonance, no ratio.
  calculate("1.9", "0", "2.2");
  EXPECT_EQ(field("res_txt"), "");
  EXPECT_EQ(field("ratio_txt"), "");
  EXPECT_FALSE(field("value_txt").isEmpty());
}

struct ToleranceRow {
  const char* name;
  const char* freq;
  const char* lp;
  const char* cp;
  const char* reading;
  std::array<const char*, 3> verdicts;
};

const ToleranceRow kToleranceRows[] = {
    {"near_resonance", "1.9", "5", "5", "Lp \xC2\xB1" "5 %, Cp \xC2\xB1" "5 %",
     {"may flip (resonance 1.78 to 1.97 GHz)", "Cap holds  (1.53 to 1.80 pF)",
      "Cap holds  (1.84 to 2.08 pF)"}},
    {"percent_signs", "1.0", "5 %", "5%", "Lp \xC2\xB1" "5 %, Cp \xC2\xB1" "5 %",
     {"Ind holds  (4.23 to 5.07 nH)", "Cap holds  (0.07 to 0.48 pF)",
      "Cap holds  (1.19 to 1.50 pF)"}},
    {"decimal_comma_is_one_number", "1.0", "0,5", "0,5", "Lp \xC2\xB1" "0.5 %, Cp \xC2\xB1" "0.5 %",
     {"Ind holds  (4.58 to 4.67 nH)", "Cap holds  (0.26 to 0.30 pF)",
      "Cap holds  (1.33 to 1.36 pF)"}},
    {"none", "1.0", "", "", "", {"", "", ""}},
    {"refused", "1.0", "5", "100",
     "Cp tolerance: give a percentage from 0 to below 100, or leave it blank, not '100'.",
     {"", "", ""}},
};

class ToleranceRows : public ExtrasTest, public testing::WithParamInterface<ToleranceRow> {};

TEST_P(ToleranceRows, GiveTheVerdictAndRangePerHarmonic) {
  const ToleranceRow& row = GetParam();
  calculate(row.freq, "3.3", "2.2");
  set_tolerance(row.lp, row.cp);
  EXPECT_EQ(field("tolread_txt"), qt(row.reading));
  EXPECT_EQ(field("verdict0_txt"), qt(row.verdicts[0]));
  EXPECT_EQ(field("verdict1_txt"), qt(row.verdicts[1]));
  EXPECT_EQ(field("verdict2_txt"), qt(row.verdicts[2]));
}

INSTANTIATE_TEST_SUITE_P(Rows, ToleranceRows, testing::ValuesIn(kToleranceRows), RowName());

// The colour of the first item with `role`: its stroke, else its fill.
QColor ink_of(const ChartPicture& picture, ChartRole role, bool fill) {
  for (const ChartItem& item : picture.items) {
    if (item.role != role) continue;
    if (fill && item.fill) return QColor(item.fill->color.r, item.fill->color.g, item.fill->color.b);
    if (!fill && item.stroke) {
      return QColor(item.stroke->color.r, item.stroke->color.g, item.stroke->color.b);
    }
  }
  return {};
}

int pixels_of(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
  }
  return count;
}

// The yield beside each verdict and its histogram follow the fields of the
// one window as they change, as the core gives them for the texts typed.
struct YieldStep {
  const char* name;
  const char* lp;
  const char* cp;
  const char* ql;
  const char* fo_yield;  // the Fo yield's text where pinned here, else nullptr
  bool drawn;            // the histograms have a picture
};

const YieldStep kYieldSteps[] = {
    {"both_parts", "5", "5", "", "Cap 77.87 % (77.61 to 78.12 %), 0.01 / 0.10 / 0.23 pF", true},
    {"lp_changed", "2", "5", "", nullptr, true},
    {"lp_only", "5", "", "", nullptr, true},
    {"blank", "", "", "", "", false},
    {"refused", "5x", "5", "", "", false},
    {"with_ql", "5", "5", "40", "none with QL or QC: boards are drawn from lossless parts", false},
    {"lossless_again", "5", "5", "", nullptr, true},
};

QString numbered(const char* prefix, int n, const char* suffix) {
  return QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
}

// A closed details window makes nothing at a Calculate; opened again, it
// shows the last calculation, its yield among the rest.
TEST_F(ExtrasTest, ACalculationMadeWhileTheDetailsAreClosedIsShownWhenTheyOpen) {
  DetailsWindow* w = details();
  calculate("1.9", "3.3", "2.2");
  w->close();
  ASSERT_FALSE(w->isVisible());
  calculate("1.0", "3.3", "2.2");
  EXPECT_EQ(field("value_txt"), "4.626 nH");  // opens it again
  const CalculationDetails expected = calculation_details(veltrane::calculate({"1.0", "3.3", "2.2"}), {"5", "5", "", ""});
  EXPECT_EQ(field("yield0_txt"), qt(expected.details.harmonics[0].yield));
  EXPECT_EQ(field("verdict0_txt"), qt(expected.details.harmonics[0].verdict));
}

TEST_F(ExtrasTest, TheYieldFollowsTheToleranceFields) {
  calculate("1.9", "3.3", "2.2");
  DetailsWindow* w = details();
  const Calculation calculation = veltrane::calculate({"1.9", "3.3", "2.2"});
  QString previous;
  for (const YieldStep& step : kYieldSteps) {
    SCOPED_TRACE(step.name);
    set_tolerance(step.lp, step.cp);
    set_field("ql_txt", step.ql);
    const CalculationDetails expected = calculation_details(calculation, {step.lp, step.cp, step.ql, ""});
    if (step.fo_yield) {
      EXPECT_EQ(field("yield0_txt"), qt(step.fo_yield));
    }
    if (step.drawn) {
      EXPECT_NE(field("yield0_txt"), previous) << "the yield of the fields before";
    }
    previous = field("yield0_txt");
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(field(numbered("yield", n, "_txt").toStdString()),
                qt(expected.details.harmonics[static_cast<std::size_t>(n)].yield));
      const auto* view = w->findChild<ChartView*>(numbered("histogram", n, "_img"));
      ASSERT_NE(view, nullptr);
      const std::optional<ChartPicture> picture = yield_histogram_in_box(expected, n + 1, view->width(), view->height());
      EXPECT_EQ(view->picture().has_value(), step.drawn);
      EXPECT_EQ(picture.has_value(), step.drawn);
      EXPECT_EQ(view->accessibleDescription(), picture ? qt(picture->description) : QString());
    }
  }
}

// Both parts uniform within 5 %: a board acts as a capacitor at Fo when
// w^2 L C > 1. The share of the L-C rectangle beyond that hyperbola,
// integrated here, lies within the interval the Fo yield field shows.
TEST_F(ExtrasTest, TheFoYieldHoldsTheShareOfTheToleranceBox) {
  calculate("1.9", "3.3", "2.2");
  set_tolerance("5", "5");
  const double w = 2 * 3.14159265358979323846 * 1.9e9;
  const double lc_boundary = 1 / (w * w) * 1e21;  // nH pF
  const double l_low = 3.3 * 0.95, l_high = 3.3 * 1.05, c_low = 2.2 * 0.95, c_high = 2.2 * 1.05;
  constexpr int kSteps = 100000;
  double capacitive = 0;
  for (int i = 0; i < kSteps; ++i) {
    const double l = l_low + (l_high - l_low) * (i + 0.5) / kSteps;
    capacitive += (c_high - std::clamp(lc_boundary / l, c_low, c_high)) / (c_high - c_low);
  }
  const double exact = 100 * capacitive / kSteps;
  const QString text = field("yield0_txt");
  const QRegularExpressionMatch share =
      QRegularExpression(R"(^Cap ([0-9.]+) % \(([0-9.]+) to ([0-9.]+) %\), )").match(text);
  ASSERT_TRUE(share.hasMatch()) << text.toStdString();
  EXPECT_NEAR(share.captured(1).toDouble(), exact, 0.2) << text.toStdString();
  EXPECT_LE(share.captured(2).toDouble() - 0.005, exact) << text.toStdString();
  EXPECT_GE(share.captured(3).toDouble() + 0.005, exact) << text.toStdString();
  EXPECT_NEAR(exact, 77.8, 0.1);
  // The histogram is painted: its bars in their ink.
  auto* view = details()->findChild<ChartView*>("histogram0_img");
  ASSERT_TRUE(view->picture().has_value());
  const QColor bar = ink_of(*view->picture(), ChartRole::region, true);
  ASSERT_TRUE(bar.isValid());
  EXPECT_GT(pixels_of(view->grab().toImage(), bar), 2000);
}

// The longest verdicts and yields fit their fields whole, at scale 1 and 2:
// near resonance, hundreds of nH and of pF, a tolerance that flips, the
// sentence in place of a yield with losses.
struct FitRow {
  const char* name;
  std::array<const char*, 3> network;
  std::array<const char*, 3> extras;  // Lp and Cp tolerance, QL
};

const FitRow kFitRows[] = {
    {"near_resonance", {"1.9", "3.3", "2.2"}, {"5", "5", ""}},
    {"hundreds_of_nh", {"0.05", "300", "10"}, {"5", "5", ""}},
    {"hundreds_of_pf", {"0.05", "3000", "100"}, {"5", "5", ""}},
    {"wide_tolerance_flips", {"1.9", "3.3", "2.2"}, {"20", "20", ""}},
    {"losses", {"1.9", "3.3", "2.2"}, {"5", "5", "40"}},
};

class FitRows : public ExtrasTest, public testing::WithParamInterface<FitRow> {};

TEST_P(FitRows, VerdictsAndYieldsFitTheirFields) {
  const FitRow& row = GetParam();
  calculate(row.network[0], row.network[1], row.network[2]);
  set_tolerance(row.extras[0], row.extras[1]);
  set_field("ql_txt", row.extras[2]);
  for (const DetailsControl& c : kDetailsControls) {
    if (c.value != DetailsValue::verdict && c.value != DetailsValue::yield) continue;
    SCOPED_TRACE(std::string(c.name));
    auto* edit = details()->findChild<QLineEdit*>(qt(c.name));
    ASSERT_NE(edit, nullptr);
    // The frame on each side, and the margin a line edit keeps inside it.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    constexpr int kLineEditMargin = 2;
    const int room = edit->width() - 2 * (frame + kLineEditMargin);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room) << edit->text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FitRows, testing::ValuesIn(kFitRows), RowName());

TEST_F(ExtrasTest, NoTwoDetailsControlsOverlap) {
  const QList<QWidget*> controls = details()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_GT(controls.size(), 60);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << controls[i]->objectName().toStdString() << " and " << controls[j]->objectName().toStdString();
    }
  }
}

// QL and QC recalculate the details with the losses, as the page does: the
// texts, the analysis and the charts are those of the lossy network.
TEST_F(ExtrasTest, QualityFactorsGiveTheLossyDetails) {
  calculate("1.9", "3.3", "2.2");
  const QString lossless = field("value_txt");
  set_field("ql_txt", "5");
  set_field("qc_txt", "50");
  const Calculation c = veltrane::calculate({"1.9", "3.3", "2.2"});
  const QualityFactors q{5.0, 50.0};
  const Details lossy = details_texts(analyse_network(c.texts.reading.inputs, Tolerance{5, 5}, q));
  EXPECT_EQ(field("value_txt"), qt(lossy.harmonics[0].effective_value));
  EXPECT_NE(field("value_txt"), lossless);
  EXPECT_EQ(field("verdict1_txt"), qt(lossy.harmonics[1].verdict));
  const DetailsWindow* w = details();
  ASSERT_TRUE(w->shown().analysis.has_value());
  EXPECT_EQ(w->shown().analysis->quality.inductor, 5.0);
  EXPECT_EQ(w->shown().texts.eff_txt, run_calculate(c.inputs(), q).eff_txt);
  const auto* chart = w->findChild<ChartView*>("chart_img");
  ASSERT_TRUE(chart->picture().has_value());
  EXPECT_EQ(chart->picture()->description,
            layout_chart_in_box(ChartKind::reactance, *w->shown().analysis, w->shown().texts, 560, 320)
                ->description);
  EXPECT_TRUE(w->findChild<QPushButton*>("touchstone_btn")->isEnabled());
  // The lossy network's own lines, as veltrane-calc prints them after its
  // table: zero phase 1.832 GHz, the |Z| peak 1.850 GHz.
  EXPECT_EQ(field("zerophase_txt"), "1.832 GHz");
  EXPECT_EQ(field("peak_txt"), qt("1.850 GHz, 180.3 \xCE\xA9"));
  EXPECT_EQ(field("unloadedq_txt"), "4.609");
  EXPECT_EQ(field("bandwidth_txt"), "401.4 MHz");
  if (const char* path = std::getenv("VELTRANE_DETAILS_LOSSY_SCREENSHOT")) details()->grab().save(path);
  // Blank again: lossless again, without lossy lines.
  set_field("ql_txt", " ");
  set_field("qc_txt", "");
  EXPECT_EQ(field("value_txt"), lossless);
  EXPECT_EQ(field("zerophase_txt"), "");
  EXPECT_EQ(field("bandwidth_txt"), "");
}

TEST_F(ExtrasTest, ARefusedQualityFactorShowsNothingAndSaysWhy) {
  calculate("1.9", "3.3", "2.2");
  set_field("qc_txt", "40x");
  EXPECT_EQ(field("value_txt"), "");
  EXPECT_EQ(field("res_txt"), "");
  EXPECT_EQ(field("note_txt"),
            "QC: give the quality factor, a finite number above 0, or leave it blank, not '40x'.");
  EXPECT_FALSE(details()->findChild<QPushButton*>("svg_btn")->isEnabled());
  EXPECT_FALSE(details()->findChild<ChartView*>("chart_img")->picture().has_value());
  if (const char* path = std::getenv("VELTRANE_DETAILS_REFUSAL_SCREENSHOT")) {
    set_field("tollp_txt", "5,10x");
    details()->grab().save(path);
  }
}

TEST_F(ExtrasTest, TheReactanceChartIsPaintedFromTheCorePicture) {
  calculate("1.9", "3.3", "2.2");
  auto* view = details()->findChild<ChartView*>("chart_img");
  ASSERT_TRUE(view->picture().has_value());
  const ChartPicture& picture = *view->picture();
  EXPECT_EQ(picture.width, 560);
  EXPECT_EQ(picture.height, 320);
  const QImage image = view->grab().toImage();
  const QColor curve = ink_of(picture, ChartRole::curve, false);
  const QColor marker = ink_of(picture, ChartRole::marker, true);
  ASSERT_TRUE(curve.isValid() && marker.isValid());
  EXPECT_GT(pixels_of(image, curve), 200) << "the curve";
  // A marker's centre shows the marker's colour.
  for (const ChartItem& item : picture.items) {
    if (item.role != ChartRole::marker) continue;
    const auto* dot = std::get_if<ChartCircle>(&item.shape);
    ASSERT_NE(dot, nullptr);
    const QColor centre = image.pixelColor(static_cast<int>(dot->center.x), static_cast<int>(dot->center.y));
    EXPECT_EQ(centre, QColor(item.fill->color.r, item.fill->color.g, item.fill->color.b));
  }
  EXPECT_GT(pixels_of(image, marker), 20) << "the markers";
  EXPECT_EQ(view->accessibleDescription(), qt(picture.description));
  auto* smith = details()->findChild<ChartView*>("smith_img");
  ASSERT_TRUE(smith->picture().has_value());
  EXPECT_GT(pixels_of(smith->grab().toImage(), ink_of(*smith->picture(), ChartRole::curve, false)),
            100);
  if (const char* path = std::getenv("VELTRANE_DETAILS_SCREENSHOT")) {
    set_tolerance("5", "5");
    details()->grab().save(path);
  }
}

// Saves through the button `name` into a fresh folder, the dialog answered
// with `file`; returns the file's bytes.
QByteArray save_with(DetailsWindow* w, const char* name, const QString& file, QString* offered = nullptr) {
  QTemporaryDir folder;
  const QString path = folder.filePath(file);
  w->set_file_chooser([&](QWidget*, const QString&, const QString& suggested, const QString& filters,
                          QString*) {
    if (offered) *offered = suggested + '|' + filters;
    return path;
  });
  QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
  QFile saved(path);
  return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
}

TEST_F(ExtrasTest, SaveSvgWritesTheCoreChart) {
  calculate("1.9", "3.3", "2.2");
  QString offered;
  const QByteArray svg = save_with(details(), "svg_btn", "chart.svg", &offered);
  EXPECT_EQ(offered, "veltrane.svg|SVG reactance chart (*.svg)");
  const NetworkAnalysis analysis = analyse_network({1.9, 3.3, 2.2}, Tolerance{5, 5});
  const std::string expected =
      render_chart_svg(analysis, chart_options(run_calculate("1.9", "3.3", "2.2")));
  EXPECT_EQ(svg.toStdString(), expected) << "with the window's tolerance of 5 %";
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

struct SaveRow {
  const char* name;
  const char* button;
  const char* file;
};

const SaveRow kSaveRows[] = {
    {"touchstone_one_port", "touchstone_btn", "window.s1p"},
    {"touchstone_two_port", "touchstone_btn", "window.s2p"},
    {"spice", "spice_btn", "window.cir"},
    {"csv", "csv_btn", "window.csv"},
};

class SaveRows : public ExtrasTest, public testing::WithParamInterface<SaveRow> {};

// The files are those of the core's writers for the network of the last
// calculation, over 201 points from Fo/10 to 30 Fo; a folder named by
// VELTRANE_SAVED_DIR keeps them for the Touchstone readers' rules.
TEST_P(SaveRows, WriteTheCoreWritersFile) {
  const SaveRow& row = GetParam();
  calculate("1.9", "3n3", "2.2");
  const NetworkInputs network{1.9, 3.3, 2.2};
  const FrequencyGrid grid{0.19, 57, 201};
  const std::string file = row.file;
  std::string expected;
  if (file.ends_with(".s1p")) expected = write_touchstone(network, grid, TouchstoneForm::one_port).text;
  if (file.ends_with(".s2p")) expected = write_touchstone(network, grid, TouchstoneForm::two_port).text;
  if (file.ends_with(".cir")) expected = write_spice_subcircuit(network).text;
  if (file.ends_with(".csv")) expected = sweep_csv(sweep_network(network, 0.19, 57, 201));
  ASSERT_FALSE(expected.empty());
  const QByteArray saved = save_with(details(), row.button, row.file);
  EXPECT_EQ(saved.toStdString(), expected);
  if (const char* keep = std::getenv("VELTRANE_SAVED_DIR")) {
    QDir().mkpath(keep);
    QFile out(QDir(keep).filePath(row.file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(saved);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveRows, testing::ValuesIn(kSaveRows), RowName());

TEST_F(ExtrasTest, TheTouchstoneDialogOffersBothForms) {
  calculate("1.9", "3.3", "2.2");
  QString offered;
  save_with(details(), "touchstone_btn", "x.s1p", &offered);
  EXPECT_EQ(offered,
            "veltrane.s1p|Touchstone one-port (*.s1p);;Touchstone two-port (shunt) (*.s2p)");
}

TEST_F(ExtrasTest, ACancelledDialogWritesNothing) {
  calculate("1.9", "3.3", "2.2");
  DetailsWindow* w = details();
  int asked = 0;
  w->set_file_chooser([&](QWidget*, const QString&, const QString&, const QString&, QString*) {
    ++asked;
    return QString();
  });
  QTest::mouseClick(w->findChild<QPushButton*>("svg_btn"), Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(w->findChild<QMessageBox*>("save_failed"), nullptr);
}

TEST_F(ExtrasTest, AFileThatCannotBeWrittenIsSaid) {
  calculate("1.9", "3.3", "2.2");
  DetailsWindow* w = details();
  w->set_file_chooser([](QWidget*, const QString&, const QString&, const QString&, QString*) {
    return QStringLiteral("/nonexistent-folder/chart.svg");
  });
  QTest::mouseClick(w->findChild<QPushButton*>("svg_btn"), Qt::LeftButton);
  auto* box = w->findChild<QMessageBox*>("save_failed");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().startsWith("/nonexistent-folder/chart.svg was not saved: "));
}

}  // namespace
}  // namespace veltrane::window

namespace veltrane::window {
namespace {

// The Parts section.

QString write_file(const QTemporaryDir& folder, const QString& name, const std::string& text) {
  const QString path = folder.filePath(name);
  QFile out(path);
  if (out.open(QIODevice::WriteOnly)) out.write(text.data(), static_cast<qint64>(text.size()));
  return path;
}

QString label_text(DetailsWindow* w, std::string_view name) {
  auto* label = w->findChild<QLabel*>(qt(name));
  EXPECT_NE(label, nullptr) << name;
  return label ? label->text() : QString();
}

// Chooses `path` in place of the open dialog and clicks the button.
void load_with(DetailsWindow* w, const char* button, const QString& path) {
  w->set_open_chooser([path](QWidget*, const QString&, const QString& filter) {
    EXPECT_EQ(filter, "Touchstone files (*.s1p *.s2p)");
    return path;
  });
  QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
}

TEST_F(ExtrasTest, EveryPartsControlAsTheTableDescribesReachedByTab) {
  DetailsWindow* w = details();
  for (const DetailsPartControl& c : kDetailsPartControls) {
    SCOPED_TRACE(std::string(c.name));
    QWidget* control = w->findChild<QWidget*>(qt(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(control->geometry()));
    EXPECT_FALSE(control->accessibleName().isEmpty());
    if (c.kind == PartsKind::label || c.kind == PartsKind::load_button || c.kind == PartsKind::clear_button) {
      EXPECT_LE(QFontMetrics(control->font()).horizontalAdvance(qt(c.caption)), control->width());
    }
  }
  // After the last save button, Tab goes through the parts' fields and buttons
  // in the table's order (Clear only once a file is loaded).
  QWidget* at = w->findChild<QWidget*>("svg_btn");
  for (const DetailsPartControl& c : kDetailsPartControls) {
    if (c.kind != PartsKind::field && c.kind != PartsKind::load_button) continue;
    do {
      at = at->nextInFocusChain();
    } while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled());
    EXPECT_EQ(at->objectName(), qt(c.name));
  }
}

TEST_F(ExtrasTest, AnEslTurnsThirdHarmonicWithTheLineAndTheNote) {
  calculate("1.0", "10", "10");
  DetailsWindow* w = details();
  const QString ideal = field("value3_txt");
  set_field("esl_txt", "0.4");
  EXPECT_NE(field("value3_txt"), ideal);
  EXPECT_TRUE(field("value3_txt").endsWith("nH")) << field("value3_txt").toStdString();
  EXPECT_TRUE(label_text(w, "cp_part").startsWith("Cp: ESL 0.4 nH")) << label_text(w, "cp_part").toStdString();
  EXPECT_EQ(label_text(w, "partnotes_lbl"), "the capacitor is above its own resonance (2.52 GHz) at 3 Fo");
  const QByteArray spice = save_with(w, "spice_btn", "esl.cir");
  EXPECT_TRUE(spice.contains("\nL2 nc1 n 400p\n")) << spice.toStdString();
  set_field("esl_txt", "0.4x");
  EXPECT_EQ(field("value3_txt"), "");
  EXPECT_TRUE(field("note_txt").startsWith("Cp ESL: give the inductance in nH")) << field("note_txt").toStdString();
  set_field("esl_txt", "");
  EXPECT_EQ(field("value3_txt"), ideal);
  EXPECT_EQ(label_text(w, "cp_part"), "");
}

TEST_F(ExtrasTest, AMeasuredCapacitorStandsForItsFieldUntilCleared) {
  QTemporaryDir folder;
  const QString path = write_file(folder, "cap.s1p", veltrane::test::measured_capacitor_s1p());
  calculate("1.0", "10", "10");
  DetailsWindow* w = details();
  const QString ideal = field("value3_txt");
  set_field("esl_txt", "0.4");
  const QStringList with_esl{field("value_txt"), field("value2_txt"), field("value3_txt")};
  set_field("esl_txt", "");
  EXPECT_FALSE(w->findChild<QPushButton*>("cpclear_btn")->isEnabled());
  load_with(w, "cpload_btn", path);
  EXPECT_TRUE(label_text(w, "cp_part").startsWith("Cp: measured, cap.s1p (")) << label_text(w, "cp_part").toStdString();
  EXPECT_EQ((QStringList{field("value_txt"), field("value2_txt"), field("value3_txt")}), with_esl);
  EXPECT_TRUE(label_text(w, "partnotes_lbl").startsWith("the capacitor is above its own resonance ("));
  EXPECT_TRUE(w->findChild<QPushButton*>("cpclear_btn")->isEnabled());
  EXPECT_TRUE(w->findChild<ChartView*>("chart_img")->picture().has_value());
  if (const char* shot = std::getenv("VELTRANE_DETAILS_PARTS_SCREENSHOT")) w->grab().save(shot);
  // The files sweep to 30 Fo, beyond the file's band: refused with the band.
  save_with(w, "csv_btn", "measured.csv");
  auto* refused = w->findChild<QMessageBox*>("save_failed");
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->text().contains("above the highest frequency in cap.s1p, 3.00 GHz")) << refused->text().toStdString();
  refused->close();
  // A harmonic outside the band is refused with it.
  calculate("1.1", "10", "10");
  EXPECT_EQ(field("value3_txt"), "");
  EXPECT_TRUE(field("note_txt").contains("3 Fo = 3.30 GHz is above the highest frequency in cap.s1p, 3.00 GHz"))
      << field("note_txt").toStdString();
  calculate("1.0", "10", "10");
  QTest::mouseClick(w->findChild<QPushButton*>("cpclear_btn"), Qt::LeftButton);
  EXPECT_EQ(label_text(w, "cp_part"), "");
  EXPECT_EQ(field("value3_txt"), ideal);
  EXPECT_FALSE(w->findChild<QPushButton*>("cpclear_btn")->isEnabled());
}

TEST_F(ExtrasTest, AFileThatHoldsNoPartIsRefusedWithItsLine) {
  QTemporaryDir folder;
  const QString path = write_file(folder, "broken.s1p", "# HZ S RI R 50\n100000000 0.5 nan\n");
  calculate("1.0", "10", "10");
  DetailsWindow* w = details();
  const QString ideal = field("value3_txt");
  load_with(w, "cpload_btn", path);
  auto* box = w->findChild<QMessageBox*>("part_refused");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("line 2")) << box->text().toStdString();
  box->close();
  EXPECT_EQ(label_text(w, "cp_part"), "");
  EXPECT_EQ(field("value3_txt"), ideal);
  // A cancelled dialog changes nothing.
  load_with(w, "lpload_btn", QString());
  EXPECT_EQ(label_text(w, "lp_part"), "");
}

}  // namespace
}  // namespace veltrane::window
