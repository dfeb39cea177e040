// The runtime's window operations over Qt 6 Widgets.
#include "platform/runtime.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/gbk.h"

namespace qorvane {
namespace {

// "载入启动窗口失败" in GBK: loading the start-up window failed.
constexpr char kLoadWindowFailed[] =
    "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";

constexpr std::int32_t kPropertyLimit = 32767;

QString ToQString(const Text& text) { return QString::fromStdString(GbkToUtf8(text)); }

Text FromQString(const QString& text) { return Utf8ToGbk(text.toStdString()); }

QColor ToQColor(const Rgb& colour) { return QColor(colour.red, colour.green, colour.blue); }

// The default colour is the system's colour for the faces of buttons.
QColor ToQColor(const Colour& colour) {
  return colour ? ToQColor(*colour) : QApplication::palette().color(QPalette::Button);
}

Qt::Alignment ToQAlignment(Alignment alignment) {
  switch (alignment) {
    case Alignment::kCentre:
      return Qt::AlignCenter;
    case Alignment::kRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// A font by the height of its characters: Qt's pixel size is the em height,
// without the cell's internal leading.
QFont ToQFont(const std::optional<FontSpec>& wanted) {
  QFont font = QApplication::font();
  if (wanted) {
    font.setPixelSize(wanted->characterHeight);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(wanted->weight, 1, 1000)));
    if (!wanted->faceName.empty()) {
      font.setFamily(ToQString(wanted->faceName));
    }
  }
  return font;
}

void FillBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// A progress bar's stored values.
struct ProgressState {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t position = 0;
};

struct LiveControl {
  QPointer<QWidget> widget;  // null for a timer, and once the window is gone
  QPointer<QTimer> timer;
  ProgressState progress;  // a progress bar's stored values
  int minimumHeight = 0;   // an edit box's height for one line of its font
};

// Sets what the bar shows. Qt's bar repaints at once whenever its value
// changes, so that a busy loop shows progress; a tick writes the bar up to
// seven times, and one deferred paint of where it ends is enough.
void ShowOnBar(QProgressBar* bar, int low, int high, int value) {
  if (bar->minimum() == low && bar->maximum() == high && bar->value() == value) {
    return;
  }
  bar->setUpdatesEnabled(false);
  bar->setRange(low, high);
  bar->setValue(value);
  bar->setUpdatesEnabled(true);  // schedules the one paint
}

// The bar shows the range between its stored minimum and maximum, and keeps
// what it shows within that range; Qt's own bar would instead move its
// maximum when the minimum passes it.
void ShowRange(LiveControl& live) {
  auto* bar = qobject_cast<QProgressBar*>(live.widget);
  const std::int32_t low = std::min(live.progress.minimum, live.progress.maximum);
  const std::int32_t high = std::max(live.progress.minimum, live.progress.maximum);
  ShowOnBar(bar, low, high, std::clamp(bar->value(), low, high));
}

// The stored position raised to the stored minimum, then lowered to the
// stored maximum: the maximum when the minimum lies above it.
void ShowPosition(LiveControl& live) {
  auto* bar = qobject_cast<QProgressBar*>(live.widget);
  const ProgressState& stored = live.progress;
  ShowOnBar(bar, bar->minimum(), bar->maximum(),
            std::min(std::max(stored.position, stored.minimum), stored.maximum));
}

// Keeps the window's outer size, frame included, at the form's size: the
// frame is known only once the window system has framed the window, so the
// client size is set again whenever the frame margins change.
class OuterSizeKeeper : public QObject {
 public:
  OuterSizeKeeper(QWidget* window, QSize outer, QPoint place, bool fixed)
      : QObject(window), window_(window), outer_(outer), place_(place), fixed_(fixed) {
    window->installEventFilter(this);
    Apply();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WinIdChange:
      case QEvent::Expose:
        Apply();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Apply() {
    const QMargins margins =
        window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
    if (applied_ && margins == margins_) {
      return;
    }
    margins_ = margins;
    const QSize client(std::max(outer_.width() - margins.left() - margins.right(), 1),
                       std::max(outer_.height() - margins.top() - margins.bottom(), 1));
    if (fixed_) {
      window_->setFixedSize(client);
    } else {
      window_->resize(client);
    }
    // Until the user moves it, the window keeps the place it was given: a
    // move positions the frame's top-left corner.
    if (!applied_ || window_->pos() == place_) {
      window_->move(place_);
    }
    applied_ = true;
  }

  QWidget* window_;
  QSize outer_;
  QPoint place_;
  bool fixed_;
  QMargins margins_;
  bool applied_ = false;
};

struct Runtime {
  std::unique_ptr<QApplication> application;
  const FormDescription* form = nullptr;
  QIcon icon;
  QPointer<QWidget> window;
  std::map<std::uint32_t, LiveControl> controls;  // by control identifier
  FatalMessageSink fatalSink = nullptr;
};

// The runtime lives as long as the process and is never destroyed: Qt's own
// global objects, made at any time while the program runs, are destroyed at
// exit before any static object of ours could release the application, and
// an application destroyed after them crashes.
Runtime& State() {
  static Runtime* const runtime = new Runtime;
  return *runtime;
}

void RaiseEvent(const ControlRecord& record, std::int32_t event) {
  for (const EventBinding& binding : record.events) {
    if (binding.event == event && binding.handler != nullptr) {
      binding.handler();
      return;
    }
  }
}

LiveControl* Find(ControlReference reference) {
  Runtime& runtime = State();
  if (runtime.form == nullptr || reference.window != runtime.form->window.id || !runtime.window) {
    return nullptr;
  }
  const auto found = runtime.controls.find(reference.control);
  return found == runtime.controls.end() ? nullptr : &found->second;
}

// The edit box addressed by `reference` when `number` is its content, else
// nullptr.
QLineEdit* EditContent(ControlReference reference, std::int32_t number) {
  LiveControl* live = Find(reference);
  if (live == nullptr || number != property::kEditContent) {
    return nullptr;
  }
  return qobject_cast<QLineEdit*>(live->widget);
}

// The image of a complete icon file; a null pixmap for no file, nullopt for
// a file that is not an icon.
std::optional<QPixmap> LoadIconFile(std::span<const Byte> file) {
  QPixmap pixmap;
  if (!file.empty() && !pixmap.loadFromData(file.data(), static_cast<uint>(file.size()), "ICO")) {
    return std::nullopt;
  }
  return pixmap;
}

// Builds the widget or timer of a control record as a child of `window`
// into `live`; false when the record cannot be built.
bool Build(const ControlRecord& record, QWidget* window, LiveControl& live) {
  struct Builder {
    const ControlRecord& record;
    QWidget* window;
    LiveControl& live;

    // A window inside a window is not a control.
    bool operator()(const WindowSettings&) const { return false; }

    bool operator()(const PictureBoxSettings& settings) const {
      const std::optional<QPixmap> picture = LoadIconFile(settings.picture);
      if (!picture) {
        return false;
      }
      auto* box = new QLabel(window);
      box->setPixmap(*picture);  // at its natural size
      box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      box->setFrameShape(settings.border ? QFrame::Box : QFrame::NoFrame);
      FillBackground(box, ToQColor(settings.background));
      live.widget = box;
      return true;
    }

    bool operator()(const TransparentLabelSettings& settings) const {
      auto* label = new QLabel(ToQString(settings.caption), window);
      label->setAutoFillBackground(false);  // what lies beneath shows through
      label->setAlignment((ToQAlignment(settings.alignment) & Qt::AlignHorizontal_Mask) |
                          Qt::AlignTop);
      label->setWordWrap(settings.wordWrap);
      label->setFont(ToQFont(settings.font));
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, ToQColor(settings.textColour));
      label->setPalette(palette);
      live.widget = label;
      return true;
    }

    bool operator()(const ButtonSettings& settings) const {
      auto* button = new QPushButton(ToQString(settings.caption), window);
      button->setAutoDefault(false);
      button->setFont(ToQFont(settings.font));
      const ControlRecord* source = &record;
      QObject::connect(button, &QPushButton::clicked, button, [source] { RaiseEvent(*source, 0); });
      live.widget = button;
      return true;
    }

    bool operator()(const EditBoxSettings& settings) const {
      auto* box = new QLineEdit(ToQString(settings.content), window);
      box->setFont(ToQFont(settings.font));
      box->setAlignment(ToQAlignment(settings.alignment));
      if (settings.password) {
        box->setEchoMode(QLineEdit::Password);
      }
      // The style sheet draws the border and the colours, and makes the
      // password echo "*" in every style.
      const QColor text = ToQColor(settings.textColour);
      const QColor base = ToQColor(settings.background);
      box->setStyleSheet(
          QStringLiteral("QLineEdit { border: %1; background: %2; color: %3;"
                         " lineedit-password-character: 42; }")
              .arg(settings.border ? QStringLiteral("1px solid #7a7a7a") : QStringLiteral("none"),
                   base.name(), text.name()));
      if (settings.hideSelection) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, base);
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
        box->setPalette(palette);
      }
      // A one-line box is made tall enough for one line of its font and
      // its top and bottom edges.
      const int edges = settings.border ? 2 : 0;
      const int needed = QFontMetrics(box->font()).height() + edges;
      live.minimumHeight = needed;
      live.widget = box;
      return true;
    }

    bool operator()(const ProgressBarSettings& settings) const {
      auto* bar = new QProgressBar(window);
      bar->setTextVisible(false);
      live.widget = bar;
      live.progress = {std::clamp(settings.minimum, 0, kPropertyLimit),
                       std::clamp(settings.maximum, 0, kPropertyLimit),
                       std::clamp(settings.position, 0, kPropertyLimit)};
      ShowRange(live);
      ShowPosition(live);
      return true;
    }

    bool operator()(const TimerSettings& settings) const {
      auto* timer = new QTimer(window);
      timer->setTimerType(Qt::PreciseTimer);
      timer->setInterval(settings.intervalMilliseconds);
      const ControlRecord* source = &record;
      QObject::connect(timer, &QTimer::timeout, timer, [source] { RaiseEvent(*source, 0); });
      live.timer = timer;
      return true;
    }
  };
  return std::visit(Builder{record, window, live}, record.settings);
}

// The Tab cycle: the visible, enabled controls with the tab-stop flag, by
// ascending tab-order value, equal values in the reverse of the form's order.
std::vector<QWidget*> TabCycle(const FormDescription& form, const Runtime& runtime) {
  std::vector<const ControlRecord*> records;
  for (auto it = form.controls.rbegin(); it != form.controls.rend(); ++it) {
    if (it->tabStop && it->visible && !it->disabled) {
      records.push_back(&*it);
    }
  }
  std::stable_sort(
      records.begin(), records.end(),
      [](const ControlRecord* a, const ControlRecord* b) { return a->tabOrder < b->tabOrder; });
  std::vector<QWidget*> cycle;
  for (const ControlRecord* record : records) {
    if (QWidget* widget = runtime.controls.at(record->id).widget) {
      cycle.push_back(widget);
    }
  }
  return cycle;
}

// Builds the window of `form`; false, with nothing left behind, when it
// cannot be built.
bool BuildWindow(Runtime& runtime, const FormDescription& form) {
  const auto* settings = std::get_if<WindowSettings>(&form.window.settings);
  if (settings == nullptr) {
    return false;
  }
  const ControlRecord& record = form.window;
  auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (settings->closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (settings->minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
  if (settings->maximiseBox) flags |= Qt::WindowMaximizeButtonHint;
  if (settings->stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (!settings->taskBarButton) flags |= Qt::Tool;
  window->setWindowFlags(flags);
  window->setWindowTitle(ToQString(settings->title));
  window->setObjectName(ToQString(record.name));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setFont(ToQFont(settings->font));
  FillBackground(window.get(), ToQColor(settings->background));
  if (!runtime.icon.isNull()) {
    window->setWindowIcon(runtime.icon);
  }

  std::map<std::uint32_t, LiveControl> controls;
  for (const ControlRecord& control : form.controls) {
    LiveControl live;
    if (controls.count(control.id) != 0 || !Build(control, window.get(), live)) {
      return false;  // the widgets go with the window
    }
    if (QWidget* widget = live.widget) {
      widget->setObjectName(ToQString(control.name));
      widget->setGeometry(control.left, control.top, control.width,
                          std::max(control.height, live.minimumHeight));
      widget->setEnabled(!control.disabled);
      widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
      widget->setVisible(control.visible);
    }
    controls.emplace(control.id, live);
  }

  runtime.window = window.release();
  runtime.controls = std::move(controls);
  const std::vector<QWidget*> cycle = TabCycle(form, runtime);
  for (std::size_t i = 1; i < cycle.size(); ++i) {
    QWidget::setTabOrder(cycle[i - 1], cycle[i]);
  }

  QWidget* built = runtime.window;
  if (settings->escCloses) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), built);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, built, &QWidget::close);
  }
  // Centred over the full size of the primary screen, in whole pixels.
  QPoint place(record.left, record.top);
  if (settings->centred) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    place = QPoint(screen.left() + (screen.width() - record.width) / 2,
                   screen.top() + (screen.height() - record.height) / 2);
  }
  new OuterSizeKeeper(built, QSize(record.width, record.height), place, settings->fixedFrame);

  for (auto& [id, live] : runtime.controls) {
    if (live.timer) {
      live.timer->start();
    }
  }
  return true;
}

}  // namespace

void InitRuntime(const ProgramIdentity& program, const FormDescription& form) {
  Runtime& runtime = State();
  // The program takes no command line: Qt sees only the program's name.
  static int argc = 1;
  static char name[] = "qorvane";
  static char* argv[] = {name, nullptr};
  QApplication::setApplicationName(QString::fromUtf8(program.name));
  QApplication::setApplicationVersion(QString::fromUtf8(program.version));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(program.desktopFileName));
  runtime.application = std::make_unique<QApplication>(argc, argv);
  runtime.form = &form;
  // Without a usable icon the window system shows its own.
  if (const std::optional<QPixmap> icon = LoadIconFile(program.icon); icon && !icon->isNull()) {
    runtime.icon = QIcon(*icon);
    QApplication::setWindowIcon(runtime.icon);
  }
}

void RegisterExitRoutine(Handler routine) {
  if (routine != nullptr) {
    std::atexit(routine);
  }
}

void LoadWindow(std::uint32_t windowId) {
  Runtime& runtime = State();
  if (runtime.form == nullptr || runtime.form->window.id != windowId ||
      !BuildWindow(runtime, *runtime.form)) {
    FatalError(kLoadWindowFailed);
  }
  RaiseEvent(runtime.form->window, 0);
  runtime.window->show();
}

void RunMessageLoop() {
  Runtime& runtime = State();
  if (!runtime.window) {
    return;
  }
  QApplication::exec();
}

Text ReadProperty(ControlReference control, std::int32_t number) {
  QLineEdit* box = EditContent(control, number);
  return box ? FromQString(box->text()) : Text();
}

void WriteProperty(ControlReference control, std::int32_t number, const Text& value) {
  if (QLineEdit* box = EditContent(control, number)) {
    box->setText(ToQString(value));
  }
}

void WriteProperty(ControlReference control, std::int32_t number, std::int32_t value) {
  LiveControl* live = Find(control);
  if (live == nullptr || qobject_cast<QProgressBar*>(live->widget) == nullptr) {
    return;
  }
  const std::int32_t stored = std::clamp(value, 0, kPropertyLimit);
  switch (number) {
    case property::kProgressMinimum:
      live->progress.minimum = stored;
      ShowRange(*live);
      break;
    case property::kProgressMaximum:
      live->progress.maximum = stored;
      ShowRange(*live);
      break;
    case property::kProgressPosition:
      live->progress.position = stored;
      ShowPosition(*live);
      break;
    default:
      break;
  }
}

void SetFocus(ControlReference control) {
  if (LiveControl* live = Find(control); live != nullptr && live->widget) {
    live->widget->setFocus(Qt::OtherFocusReason);
  }
}

void FatalError(const Text& message) {
  std::fprintf(stderr, "%s\n", GbkToUtf8(message).c_str());
  Runtime& runtime = State();
  if (runtime.fatalSink != nullptr) {
    runtime.fatalSink(message);
  } else if (runtime.application) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), ToQString(message));
  }
  std::exit(EXIT_FAILURE);
}

void SetFatalMessageSink(FatalMessageSink sink) { State().fatalSink = sink; }

}  // namespace qorvane
