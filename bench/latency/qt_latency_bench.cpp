// SPDX-License-Identifier: MIT
// How long the Qt window keeps its user waiting:
//   first open   from a click on the menu's "Details…" to the details window
//                painted on the display (its charts included);
//   tolerance    from a key typed into the details window's Lp tolerance field to
//                that window repainted with the new verdicts, yields and charts,
//                each of the three histograms painted again;
//   calculate    from a click on Calculate with a changed frequency to both
//                windows repainted: the ten texts, the details and the charts,
//                the histograms included.
// "Painted" is the end of the window's first paint after the event, once the
// display has taken the picture (a round trip to the window system).
//   veltrane_qt_latency_bench [RUNS] [UPDATES]
// starts itself RUNS times (a first open is once per process), each run
// making UPDATES changes of each kind, and prints the median and the largest
// figure of each, against the goals: a first open under 50 ms, every later
// update within one frame at 60 Hz. Timing never makes it fail; a window
// that never paints does.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "details_window.h"
#include "extras.h"
#include "form1.h"

namespace {

using veltrane::window::DetailsWindow;
using veltrane::window::Form1;

constexpr double kFirstOpenGoalMs = 50;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kGiveUpMs = 5000;
constexpr int kDefaultRuns = 10;
constexpr int kDefaultUpdates = 20;

// Ends a measurement at the first paint of each of its widgets (windows or
// controls, by object name: the details window is made by the event
// measured), once the rest of that paint, the flush to the display
// included, is done.
class PaintWatch : public QObject {
 public:
  void start(std::set<QString> windows) {
    pending_ = std::move(windows);
    finished_ = false;
    clock_.start();
  }

  // Milliseconds from start() to the last window painted and shown; negative
  // when that did not happen in time.
  double wait() {
    QEventLoop loop;
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
    end_loop_ = &loop;
    if (!finished_) loop.exec();
    end_loop_ = nullptr;
    return finished_ ? static_cast<double>(elapsed_ns_) / 1e6 : -1;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !pending_.empty() && watched->isWidgetType() &&
        pending_.erase(watched->objectName()) && pending_.empty()) {
      // Posted events run once the paint in progress, every child of the
      // window and the flush included, is over.
      QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void finish() {
    QGuiApplication::sync();  // the display server has drawn what was flushed
    elapsed_ns_ = clock_.nsecsElapsed();
    finished_ = true;
    if (end_loop_) end_loop_->quit();
  }

  std::set<QString> pending_;
  QElapsedTimer clock_;
  qint64 elapsed_ns_ = 0;
  bool finished_ = false;
  QEventLoop* end_loop_ = nullptr;
};

void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

template <class T>
T* child(QWidget* parent, const char* name) {
  T* found = parent->findChild<T*>(QString::fromLatin1(name));
  if (!found) {
    std::fprintf(stderr, "qt_latency_bench: no control %s\n", name);
    std::exit(2);
  }
  return found;
}

// One process: one first open, then `updates` changes of each kind. Prints
// "first F" and a "tolerance" and "calculate" line of figures, in ms.
int run_once(int updates) {
  Form1 form;
  PaintWatch watch;
  qApp->installEventFilter(&watch);
  const QString calculator = form.objectName();
  const QString details_name = QStringLiteral("details");
  watch.start({calculator});
  form.show();
  if (watch.wait() < 0) return 1;

  // A calculation to show, as a user has before looking at its details.
  child<QLineEdit>(&form, "freq_txt")->setText(QStringLiteral("1.9"));
  child<QLineEdit>(&form, "Lp_txt")->setText(QStringLiteral("3.3"));
  child<QLineEdit>(&form, "Cp_txt")->setText(QStringLiteral("2.2"));
  auto* calc = child<QPushButton>(&form, "calc");
  QTest::mouseClick(calc, Qt::LeftButton);
  settle(50);

  QMenu* menu = form.extras()->show_menu(form.mapToGlobal(QPoint(20, 20)));
  if (!QTest::qWaitForWindowExposed(menu)) return 1;
  settle(20);
  QAction* entry = menu->findChild<QAction*>(QStringLiteral("show_details"));
  if (!entry) entry = menu->actions().value(1);
  const QPoint at = menu->actionGeometry(entry).center();

  watch.start({details_name});
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  const double open_ms = watch.wait();
  DetailsWindow* details = form.extras()->details_window();
  if (open_ms < 0 || !details || details->objectName() != details_name) return 1;
  std::printf("first %.3f\n", open_ms);
  settle(50);

  auto* tolerance = child<QLineEdit>(details, "tollp_txt");
  // A new tolerance or frequency draws new boards: the window and each
  // histogram repaint.
  const std::set<QString> repainted{details_name, QStringLiteral("histogram0_img"), QStringLiteral("histogram1_img"),
                                    QStringLiteral("histogram2_img")};
  const std::array<char, 4> digits{'7', '3', '9', '5'};
  std::string line = "tolerance";
  for (int i = 0; i < updates; ++i) {
    tolerance->selectAll();
    watch.start(repainted);
    QTest::keyClick(tolerance, digits[static_cast<std::size_t>(i) % digits.size()]);
    const double ms = watch.wait();
    if (ms < 0) return 1;
    line += ' ' + std::to_string(ms);
    settle(5);
  }
  std::printf("%s\n", line.c_str());

  const std::array<const char*, 4> frequencies{"1.7", "2.3", "1.9", "0.8"};
  auto* frequency = child<QLineEdit>(&form, "freq_txt");
  line = "calculate";
  for (int i = 0; i < updates; ++i) {
    frequency->setText(QString::fromLatin1(frequencies[static_cast<std::size_t>(i) % frequencies.size()]));
    settle(5);
    std::set<QString> both = repainted;
    both.insert(calculator);
    watch.start(both);
    QTest::mouseClick(calc, Qt::LeftButton);
    const double ms = watch.wait();
    if (ms < 0) return 1;
    line += ' ' + std::to_string(ms);
    settle(5);
  }
  std::printf("%s\n", line.c_str());
  return 0;
}

struct Figures {
  std::vector<double> first, tolerance, calculate;
};

bool read_run(const std::string& self, int updates, Figures& into) {
  const std::string command = '"' + self + "\" --one " + std::to_string(updates) + " 2>/dev/null";
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  std::array<char, 8192> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), out)) {
    std::string text(buffer.data());
    std::vector<double>* to = text.rfind("first", 0) == 0       ? &into.first
                              : text.rfind("tolerance", 0) == 0 ? &into.tolerance
                              : text.rfind("calculate", 0) == 0 ? &into.calculate
                                                                : nullptr;
    if (!to) continue;
    const char* p = buffer.data() + text.find(' ');
    char* end = nullptr;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
      to->push_back(v);
      p = end;
    }
  }
  return pclose(out) == 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& v, double goal) {
  const double largest = *std::max_element(v.begin(), v.end());
  std::printf("%-34s %5zu %9.2f %9.2f %9.1f   %s\n", what, v.size(), median(v), largest, goal,
              largest < goal ? "within" : median(v) < goal ? "median within" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--one") {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrane"));
    return run_once(std::atoi(argv[2]));
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : kDefaultRuns;
  const int updates = argc > 2 ? std::atoi(argv[2]) : kDefaultUpdates;
  if (runs < 1 || updates < 1) {
    std::fputs("usage: veltrane_qt_latency_bench [RUNS] [UPDATES]\n", stderr);
    return 2;
  }
  Figures figures;
  // One run more than asked: the first fills the page cache.
  for (int r = 0; r <= runs; ++r) {
    Figures run;
    if (!read_run(argv[0], updates, run) || run.first.empty()) {
      std::fputs("qt_latency_bench: the window did not paint\n", stderr);
      return 1;
    }
    if (r == 0) continue;
    figures.first.insert(figures.first.end(), run.first.begin(), run.first.end());
    figures.tolerance.insert(figures.tolerance.end(), run.tolerance.begin(), run.tolerance.end());
    figures.calculate.insert(figures.calculate.end(), run.calculate.begin(), run.calculate.end());
  }
  std::printf("Qt window (%s)\n%-34s %5s %9s %9s %9s\n", qPrintable(qEnvironmentVariable(
                                                          "QT_QPA_PLATFORM", QStringLiteral("xcb"))),
              "ms, from the event to painted", "n", "median", "largest", "goal");
  report("Details... to the window painted", figures.first, kFirstOpenGoalMs);
  report("tolerance key to repainted", figures.tolerance, kFrameMs);
  report("Calculate to both repainted", figures.calculate, kFrameMs);
  return 0;
}
