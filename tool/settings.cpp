#include "tool/settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "canvas/canvas_engine.h"
#include "common/number_text.h"
#include "common/program_path.h"
#include "common/text_value.h"
#include "platform/dialog_window.h"
#include "platform/frame_extents.h"
#include "platform/screens.h"
#include "tool/profile_file.h"
#include "tool/tool_state.h"
#include "tool/user_files.h"

namespace {

const QString kSection = QStringLiteral("All");
constexpr int kIntegerDigits = 15;
constexpr int kAngleDigits = 7;

// A numeric key after "FileName", in file order, and the field it keeps: a 32-bit integer field,
// or the angle in degrees, the one key with a fraction.
struct FieldKey {
  const char* name;
  long long defaultValue;
  std::int32_t* integer;
  float* degrees;
};

// The keys of `s`, with the angle's key on `degrees`: the file holds the angle in degrees.
std::vector<FieldKey> FieldKeys(ToolSettings& s, float& degrees) {
  // Colour references are kept through their signed 32-bit view, the form the file holds them in.
  auto* transparent = reinterpret_cast<std::int32_t*>(&s.transparentColor);
  auto* background = reinterpret_cast<std::int32_t*>(&s.backgroundColor);
  return {
      {"SpriteLeft", 0, &s.lastStampRect.left, nullptr},
      {"SpriteTop", 0, &s.lastStampRect.top, nullptr},
      {"SpriteRight", 0, &s.lastStampRect.right, nullptr},
      {"SpriteBottom", 0, &s.lastStampRect.bottom, nullptr},
      {"Theta", 0, nullptr, &degrees},
      {"XTarget", 200, &s.target.x, nullptr},
      {"YTarget", 125, &s.target.y, nullptr},
      {"Centered", 1, &s.centered, nullptr},
      {"AutoClear", 1, &s.autoClear, nullptr},
      {"TColor", 0, transparent, nullptr},
      {"BGColor", 0x00E6D8AD, background, nullptr},
      {"ShowOutlines", 0, &s.showOutlines, nullptr},
      {"Zoom", 100, &s.zoomPercent, nullptr},
  };
}

// Rounds half to even into the 32-bit range: values beyond it stop at its ends, and a value that
// is not a number reads as 0.
std::int32_t RoundToInt32(long double value) {
  if (std::isnan(value)) return 0;
  constexpr long double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr long double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::llrintl(std::clamp(value, kLow, kHigh)));
}

long double ReadNumber(const ProfileDocument& file, const char* key, long long defaultValue) {
  return TextValue(file.value(kSection, QString::fromLatin1(key), NumberText(defaultValue, kIntegerDigits)));
}

std::int32_t ReadInteger(const ProfileDocument& file, const char* key, long long defaultValue) {
  return RoundToInt32(ReadNumber(file, key, defaultValue));
}

void WriteNumber(ProfileDocument& file, const char* key, long double value, int digits) {
  file.setValue(kSection, QString::fromLatin1(key), NumberText(value, digits));
}

// The main window's outer rectangle, frame included, in screen pixels, as the file keeps it.
struct Placement {
  std::int32_t left;
  std::int32_t top;
  std::int32_t width;
  std::int32_t height;
};

// Wayland tells a program neither where its windows are nor lets it place them.
bool PlatformReportsPositions() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QMargins FrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

QRect OuterRect(const QWidget& window) { return window.geometry().marginsAdded(FrameMargins(window)); }

// Positions stay within the range Qt keeps window coordinates in, so that no rectangle built on
// them overflows.
QPoint PositionFor(const Placement& placement) {
  const auto bound = [](std::int32_t value) { return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
  return {bound(placement.left), bound(placement.top)};
}

// Where the window's outer top-left corner goes: the loaded place, unless the loaded rectangle lies
// wholly off every screen (a monitor that is gone, a hand edit), where without a window manager to
// pull it back nobody could reach it; it then moves, with its size, onto the nearest screen. A
// window that is partly visible stays where it was.
QPoint ReachablePosition(const Placement& placement) {
  const QPoint position = PositionFor(placement);
  const auto side = [](std::int32_t length) { return std::clamp(length, 1, QWIDGETSIZE_MAX); };
  const QRect outer(position, QSize(side(placement.width), side(placement.height)));
  if (!PlatformReportsPositions() || IsOnSomeScreen(outer)) return position;
  return MovedOntoNearestScreen(outer).topLeft();
}

// The client size that gives `placement`'s outer size with this frame: at least one pixel each
// way, and never larger than the largest picture the canvas can keep, since the canvas is as
// large as the client area.
QSize ClientSizeFor(const Placement& placement, QMargins frame) {
  const long long width =
      std::clamp<long long>(static_cast<long long>(placement.width) - frame.left() - frame.right(), 1, kMaxBitmapSide);
  const long long tallest = std::min<long long>(kMaxBitmapSide, kMaxBitmapPixels / width);
  const long long height =
      std::clamp<long long>(static_cast<long long>(placement.height) - frame.top() - frame.bottom(), 1, tallest);
  return {static_cast<int>(width), static_cast<int>(height)};
}

// Keeps the main window at the outer rectangle the settings gave it. The frame around the client
// area is known once the platform window exists (a fixed one on the offscreen platform, none on
// a bare X server), but a window manager frames the window only after it is shown; whenever the
// frame margins change while the window still stands where it was placed, the client size is
// fitted again so that the outer size stays the loaded one.
class PlacementKeeper : public QObject {
  Q_OBJECT
 public:
  PlacementKeeper(DialogWindow* window, const Placement& loaded)
      : QObject(window), window_(window), loaded_(loaded), position_(ReachablePosition(loaded)) {}

  // Places the hidden window and starts watching it.
  void place() {
    // Before the platform window exists, a position names the frame's top-left corner.
    window_->move(position_);
    window_->resize(ClientSizeFor(loaded_, QMargins()));
    window_->winId();
    fit(FrameMargins(*window_));
    sizeForPromisedFrame();
    window_->installEventFilter(this);
  }

  const Placement& loaded() const { return loaded_; }
  // The outer rectangle the window was given for the loaded placement.
  QRect placed() const { return {position_, client_.grownBy(frame_)}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) refit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit(QMargins frame) {
    frame_ = frame;
    client_ = ClientSizeFor(loaded_, frame);
    window_->resize(client_);
    if (window_->isVisible()) return;  // shown: the frame keeps its corner while the client area is sized
    // A hidden window takes its size and its position rule from the platform window when it is
    // shown; placing the frame there keeps the frame's corner, not the client area's, at the position.
    if (QWindow* handle = window_->windowHandle()) {
      handle->resize(client_);
      handle->setFramePosition(position_);
    }
  }

  // A window manager frames the window only once it is shown, but can say beforehand what frame
  // it will draw: the client area gets its final size at once, so the start-up layout (and the
  // session picture stretched over the canvas) already has the size the window keeps.
  void sizeForPromisedFrame() {
    if (!frame_.isNull()) return;
    const std::optional<QMargins> promised = RequestFrameExtents(window_, kFrameRequestTimeoutMs);
    if (!promised || promised->isNull()) return;
    client_ = ClientSizeFor(loaded_, *promised);
    window_->resize(client_);
    if (QWindow* handle = window_->windowHandle()) {
      handle->resize(client_);
      handle->setFramePosition(position_);
    }
  }

  void refit() {
    if (!window_->isVisible() || window_->isMinimized() || window_->isMaximized() || window_->isFullScreen()) return;
    const QMargins frame = FrameMargins(*window_);
    if (frame != frame_ && standsAsPlaced(frame)) fit(frame);
  }

  // Whether nobody has moved or sized the window since it was placed, judged with its new frame.
  bool standsAsPlaced(QMargins frame) const {
    const QPoint corner = window_->geometry().topLeft() - QPoint(frame.left(), frame.top());
    return window_->size() == client_ && (!PlatformReportsPositions() || corner == position_);
  }

  DialogWindow* window_;
  Placement loaded_;
  QPoint position_;
  QMargins frame_;
  QSize client_;
};

PlacementKeeper* KeeperOf(const DialogWindow& window) {
  return window.findChild<PlacementKeeper*>(QString(), Qt::FindDirectChildrenOnly);
}

void PlaceWindow(DialogWindow& window, const Placement& placement) {
  delete KeeperOf(window);
  (new PlacementKeeper(&window, placement))->place();
}

// The placement to save: none while the window is maximised or minimised; the loaded one while
// the window stands where it was placed, so that an untouched window writes back what it read
// even where the platform could not take it exactly; otherwise the present outer rectangle.
std::optional<Placement> PlacementToSave(const DialogWindow& window) {
  if (window.isMaximized() || window.isMinimized()) return std::nullopt;
  QRect outer = OuterRect(window);
  const PlacementKeeper* keeper = KeeperOf(window);
  if (keeper && !PlatformReportsPositions()) outer.moveTopLeft(keeper->placed().topLeft());
  if (keeper && outer == keeper->placed()) return keeper->loaded();
  return Placement{outer.x(), outer.y(), outer.width(), outer.height()};
}

// The file keeps the last stamp's square and target but not its image rectangle, which a Ctrl-drag
// with Centered off moves by its top-left corner. Such a stamp puts that corner at the target, so
// the restored target stands in for it until the next stamp records the real one.
void SeedLastImageCorner() {
  const StampPoint corner = toolState.target;
  toolState.lastImageRect = {corner.x, corner.y, corner.x, corner.y};
}

void Load() {
  const ProfileDocument file = ProfileDocument::Load(SettingsFilePath());
  const Placement placement{ReadInteger(file, "Left", 200), ReadInteger(file, "Top", 200),
                            ReadInteger(file, "Width", 630), ReadInteger(file, "Height", 400)};
  if (toolState.dialog) PlaceWindow(*toolState.dialog, placement);
  ToolSettings settings = toolState;
  settings.spritePath = SpritePathFrom(file.value(kSection, QStringLiteral("FileName"), DefaultSpritePath()));
  float degrees = 0;
  for (const FieldKey& key : FieldKeys(settings, degrees)) {
    const long double value = ReadNumber(file, key.name, key.defaultValue);
    if (key.integer) *key.integer = RoundToInt32(value);
    if (key.degrees) *key.degrees = static_cast<float>(value);
  }
  // The label shows the degrees as the file holds them; the tool turns by their radians.
  WriteAngleLabel(degrees, kAngleDigits);
  settings.angle = DegreesToRadians(degrees);
  static_cast<ToolSettings&>(toolState) = settings;
  SeedLastImageCorner();
}

// The whole file is written once, through a temporary file that replaces it only when complete.
void Save() {
  const QString path = SettingsFilePath();
  ProfileDocument file = ProfileDocument::Load(path);
  if (const std::optional<Placement> placement = toolState.dialog ? PlacementToSave(*toolState.dialog) : std::nullopt) {
    WriteNumber(file, "Left", placement->left, kIntegerDigits);
    WriteNumber(file, "Top", placement->top, kIntegerDigits);
    WriteNumber(file, "Width", placement->width, kIntegerDigits);
    WriteNumber(file, "Height", placement->height, kIntegerDigits);
  }
  ToolSettings settings = toolState;
  file.setValue(kSection, QStringLiteral("FileName"), settings.spritePath);
  // The degrees the user sees, read back from the label: radians are never turned into degrees.
  float degrees = static_cast<float>(ReadAngleLabel());
  for (const FieldKey& key : FieldKeys(settings, degrees)) {
    if (key.integer) WriteNumber(file, key.name, *key.integer, kIntegerDigits);
    if (key.degrees) WriteNumber(file, key.name, *key.degrees, kAngleDigits);
  }
  file.Save(path);
}

}  // namespace

QString SettingsFilePath() { return SettingsFolder() + ProgramName() + QStringLiteral(".ini"); }

void ReplaceSpritePath(const QString& from, const QString& to) {
  const QString path = SettingsFilePath();
  ProfileDocument file = ProfileDocument::Load(path);
  const QString fileName = QStringLiteral("FileName");
  if (file.value(kSection, fileName, QString()) != from) return;
  file.setValue(kSection, fileName, to);
  file.Save(path);
}

void ExchangeSettings(const QString& mode) {
  if (mode == QLatin1String("get")) Load();
  if (mode == QLatin1String("save")) Save();
}

#include "settings.moc"
