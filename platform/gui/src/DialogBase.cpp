/*
 * Runs modal dialogs described by a DialogTemplate on Qt widgets, sending every user action
 * through window messages so that subclasses react in OnWindowMessage. DoModal registers a window
 * handle whose procedure, BaseProcedure, finds the dialog in a handle map. It then builds one
 * widget per template item, sized from dialog units, calls OnInitDialog, and spins a local event
 * loop until EndDialog exits it. Widget signals, the close box, accept and reject all become
 * kCommand messages carrying the item id and a notification code. Item accessors find widgets by
 * template id and return empty values when no run is active. Painters and the modal observer are
 * held outside the widgets, so they carry over from one run to the next.
 */
#include <platform/DialogBase.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

#include "GuiInternals.h"

namespace platform {
namespace {

// A single observer for the whole process. DoModal copies it at the start of a run and calls it
// once, after the dialog is shown.
std::function<void(DialogBase&)>& ModalObserver() {
  static std::function<void(DialogBase&)> observer;
  return observer;
}

// This copy's dialogs by window handle; the procedure registered with a
// window is this copy's, so it finds its dialog here.
std::map<WindowHandle, DialogBase*>& Dialogs() {
  static std::map<WindowHandle, DialogBase*> dialogs;
  return dialogs;
}

// The notification goes in the high 16 bits and the id in the low 16 bits. For example, id 0x1234
// with notification 2 gives 0x00021234. OnWindowMessage reads only the low word back.
std::uintptr_t CommandParam(int id, unsigned notification) {
  return (static_cast<std::uintptr_t>(notification & 0xFFFF) << 16) | static_cast<std::uint16_t>(id);
}

// A frame that, after drawing its border, hands its content rectangle to the client painter. With
// no painter, only the frame is drawn.
class PaintedItem : public QFrame {
 public:
  std::function<void(DialogPainter&)> painter;
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class QtPainter : public DialogPainter {
 public:
  // Coordinates are relative to the content area. With the area at (2,2), FillRect(0,0,…) paints
  // at widget point (2,2). It holds a reference to the QPainter, so it lives only within one
  // paintEvent.
  QtPainter(QPainter& painter, QRect area) : painter_(painter), area_(area) {}
  int Width() const override { return area_.width(); }
  int Height() const override { return area_.height(); }
  void FillRect(int x, int y, int width, int height, Color color) override {
    painter_.fillRect(QRect(area_.x() + x, area_.y() + y, width, height), ToQColor(color));
  }
  void DrawPicture(const Picture& picture, int x, int y, int width, int height) override {
    if (picture.IsEmpty()) return;
    // The image is scaled into the target rectangle. An empty picture draws nothing.
    const QImage image = ToDisplayImage(picture);
    painter_.drawImage(QRect(area_.x() + x, area_.y() + y, width, height), image);
  }

 private:
  QPainter& painter_;
  QRect area_;
};

void PaintedItem::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!painter) return;
  QPainter p(this);
  const QRect area = contentsRect();
  // Clipping keeps the client's drawing off the frame border.
  p.setClipRect(area);
  QtPainter adapter(p, area);
  Guarded([&] { painter(adapter); });
}

// A pair of arrows that step a position and may write it into a buddy edit.
class UpDownWidget : public QWidget {
 public:
  // Two auto-repeating arrow buttons are stacked to fill the widget. Each click steps the position
  // by one.
  explicit UpDownWidget(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      b->setAutoRepeat(true);
      layout->addWidget(b);
    }
    QObject::connect(up_, &QToolButton::clicked, [this] { Step(1); });
    QObject::connect(down_, &QToolButton::clicked, [this] { Step(-1); });
  }
  void SetPos(int position) {
    // The range is 0..100, so SetPos(150) stores 100. The buddy is written only when set-buddy-int
    // is on and the buddy still exists.
    position_ = std::clamp(position, minimum_, maximum_);
    if (buddy && setBuddyInt) buddy->setText(QString::number(position_));
  }
  int Pos() {
    // Typed text is read back first, so the arrows step from what the user entered. For example, "
    // 42 " gives 42, while non-numeric text keeps the last position.
    if (buddy && setBuddyInt) {
      bool ok = false;
      const int value = buddy->text().trimmed().toInt(&ok);
      if (ok) position_ = std::clamp(value, minimum_, maximum_);
    }
    return position_;
  }
  // A QPointer, so the buddy reads as null once its widget is deleted.
  QPointer<QLineEdit> buddy;
  bool setBuddyInt = false;

 private:
  void Step(int delta) { SetPos(Pos() + delta); }
  QToolButton* up_;
  QToolButton* down_;
  // The range of an up-down nobody gave one.
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
};

}  // namespace


namespace {

class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(WindowHandle handle) : handle_(handle) {}

 protected:
  // The close is refused here and turned into kClose. The window goes away only when a handler
  // ends the dialog, and by default Default turns kClose into IDCANCEL.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    SendWindowMessage(handle_, messages::kClose);
  }
  // QDialog's Escape handling and its accept path end up as IDCANCEL and IDOK commands, reaching
  // OnCancel or OnOK through Dispatch.
  void reject() override { SendWindowMessage(handle_, messages::kCommand, CommandParam(DialogBase::IDCANCEL, 0)); }
  void accept() override { SendWindowMessage(handle_, messages::kCommand, CommandParam(DialogBase::IDOK, 0)); }

 private:
  WindowHandle handle_;
};

}  // namespace

struct DialogBase::Impl {
  DialogTemplate dialogTemplate;
  WindowHandle handle = nullptr;
  QPointer<QDialog> dialog;
  // Index i matches dialogTemplate.Items[i]. The vector is filled in DoModal and emptied when the
  // run ends.
  std::vector<QPointer<QWidget>> children;  // template order
  // Points to the running loop only while DoModal is inside exec; it is null before then,
  // including during OnInitDialog.
  QEventLoop* loop = nullptr;
  int result = -1;
  bool ended = false;
  unsigned currentMessage = 0;
  bool startHidden = false;  // hidden during OnInitDialog: the dialog starts invisible
  std::map<int, std::function<void(DialogPainter&)>> painters;

  // Looks up the first item with that id, bounded by children, so it returns null when no run is
  // active.
  QWidget* Item(int id) const {
    for (size_t i = 0; i < dialogTemplate.Items.size() && i < children.size(); ++i) {
      if (dialogTemplate.Items[i].Id == id) return children[i].data();
    }
    return nullptr;
  }
  // Uses the template alone, so it works even when no widgets exist.
  int IndexOf(int id) const {
    for (size_t i = 0; i < dialogTemplate.Items.size(); ++i) {
      if (dialogTemplate.Items[i].Id == id) return static_cast<int>(i);
    }
    return -1;
  }
  template <class W>
  W* ItemAs(int id) const {
    return qobject_cast<W*>(Item(id));
  }
};

DialogBase::DialogBase(DialogTemplate dialogTemplate) : impl_(std::make_unique<Impl>()) {
  impl_->dialogTemplate = std::move(dialogTemplate);
}

// This only matters if the dialog is destroyed while still registered. DoModal normally
// unregisters and deletes the widget itself.
DialogBase::~DialogBase() {
  if (impl_->handle != nullptr) {
    Dialogs().erase(impl_->handle);
    UnregisterWindow(impl_->handle);
  }
  delete impl_->dialog.data();
}

// A message for a handle that has no dialog in the map, such as one posted after the run ended,
// goes to the default procedure.
std::intptr_t DialogBase::BaseProcedure(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
  const auto it = Dialogs().find(window);
  if (it == Dialogs().end()) return DefWindowProcedure(window, message, wParam, lParam);
  return it->second->Dispatch(message, wParam, lParam);
}

std::intptr_t DialogBase::Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The current message is saved and restored because handlers send messages of their own. For
  // example, Default sends an IDCANCEL command while handling kClose, and the outer message must
  // be current again afterward. The return value is always 0.
  const unsigned saved = impl_->currentMessage;
  impl_->currentMessage = message;
  Guarded([&] {
    if (!OnWindowMessage(message, wParam, lParam)) Default();
  });
  impl_->currentMessage = saved;
  return 0;
}

bool DialogBase::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) {
  if (message != messages::kCommand) return false;
  // Only the low word (the id) is checked, so any notification from the OK or Cancel item calls
  // OnOK or OnCancel.
  const int id = static_cast<int>(wParam & 0xFFFF);
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void DialogBase::Default() {
  // Only kClose gets default handling here: the close box becomes an IDCANCEL command and so
  // reaches OnCancel.
  if (impl_->currentMessage == messages::kClose && impl_->handle != nullptr) {
    SendWindowMessage(impl_->handle, messages::kCommand, CommandParam(IDCANCEL, 0));
  }
}

bool DialogBase::OnInitDialog() { return true; }
void DialogBase::OnOK() { EndDialog(IDOK); }
void DialogBase::OnCancel() { EndDialog(IDCANCEL); }

// Returns the value passed to EndDialog, or -1 if the loop ended without it. A call made while a
// run is active also returns -1.
int DialogBase::DoModal() {
  Application::Ensure();
  if (impl_->dialog) return -1;  // already running
  Impl& d = *impl_;
  d.handle = RegisterWindow(&DialogBase::BaseProcedure);
  Dialogs()[d.handle] = this;
  auto* dialog = new DialogWidget(d.handle);
  d.dialog = dialog;
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setWindowTitle(ToQ(d.dialogTemplate.Caption));
  QFont font(ToQ(d.dialogTemplate.FontName));
  font.setPointSize(d.dialogTemplate.FontSize);
  dialog->setFont(font);
  // Dialog units: a quarter of the font's average character width across,
  // an eighth of its height down.
  const QFontMetrics metrics(font);
  // Average width is the advance of all 52 letters divided by 52. With an advance of 364 px, baseX
  // is 7, and px(100) = lround(100 × 7 / 4) = 175. With a height of 16, py(8) = 16.
  const double baseX =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  const double baseY = metrics.height();
  auto px = [&](int units) { return static_cast<int>(std::lround(units * baseX / 4.0)); };
  auto py = [&](int units) { return static_cast<int>(std::lround(units * baseY / 8.0)); };
  dialog->setFixedSize(px(d.dialogTemplate.Width), py(d.dialogTemplate.Height));

  d.children.clear();
  for (const DialogItem& item : d.dialogTemplate.Items) {
    QWidget* widget = nullptr;
    const int id = item.Id;
    const WindowHandle handle = d.handle;
    // Captures the handle and id by value. Each widget signal becomes a kCommand message sent to
    // this dialog's procedure.
    auto command = [handle, id](unsigned notification) {
      SendWindowMessage(handle, messages::kCommand, CommandParam(id, notification));
    };
    switch (item.Kind) {
      case DialogItemKind::PushButton:
      case DialogItemKind::DefPushButton: {
        auto* button = new QPushButton(ToQ(item.Caption), dialog);
        // With auto-default off, a focused plain button does not become the Enter target. Only the
        // DefPushButton item does.
        button->setAutoDefault(false);
        button->setDefault(item.Kind == DialogItemKind::DefPushButton);
        QObject::connect(button, &QPushButton::clicked, [command] { command(messages::kButtonClicked); });
        widget = button;
        break;
      }
      case DialogItemKind::RadioButton: {
        auto* radio = new QRadioButton(ToQ(item.Caption), dialog);
        // Groups are kept by the dialog (GetCheckedRadio), not by Qt's parent rule.
        radio->setAutoExclusive(false);
        // Walks back to the nearest item marked kGroup, or to index 0, then checks only the
        // clicked radio by its offset. For example, if item 3 has kGroup and item 5 is clicked,
        // first is 3 and CheckRadio gets offset 2.
        QObject::connect(radio, &QRadioButton::clicked, [this, id, command] {
          const int index = impl_->IndexOf(id);
          int first = index;
          while (first > 0 && !(impl_->dialogTemplate.Items[first].Style & item_style::kGroup)) --first;
          const int firstId = impl_->dialogTemplate.Items[first].Id;
          CheckRadio(firstId, index - first);
          command(messages::kButtonClicked);
        });
        widget = radio;
        break;
      }
      case DialogItemKind::CheckBox: {
        auto* box = new QCheckBox(ToQ(item.Caption), dialog);
        QObject::connect(box, &QCheckBox::clicked, [command] { command(messages::kButtonClicked); });
        widget = box;
        break;
      }
      case DialogItemKind::GroupBox:
        widget = new QGroupBox(ToQ(item.Caption), dialog);
        break;
      case DialogItemKind::Label: {
        auto* label = new QLabel(ToQ(item.Caption), dialog);
        if (item.Style & item_style::kStaticEdge) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(((item.Style & item_style::kCentre) ? Qt::AlignHCenter : Qt::AlignLeft) |
                            ((item.Style & item_style::kCentreVertically) ? Qt::AlignVCenter : Qt::AlignTop));
        widget = label;
        break;
      }
      case DialogItemKind::Picture: {
        auto* picture = new PaintedItem(dialog);
        if (item.Style & item_style::kBorder) picture->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget = picture;
        break;
      }
      case DialogItemKind::Edit: {
        auto* edit = new QLineEdit(ToQ(item.Caption), dialog);
        if (item.Style & item_style::kNumbersOnly) {
          // Accepts digits only. Empty text is also allowed.
          edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        // textChanged also fires for setText, so SetItemText on an edit sends kEditChange as well.
        QObject::connect(edit, &QLineEdit::textChanged, [command](const QString&) { command(messages::kEditChange); });
        widget = edit;
        break;
      }
      case DialogItemKind::UpDown: {
        auto* upDown = new UpDownWidget(dialog);
        upDown->setBuddyInt = (item.Style & item_style::kSetBuddyInt) != 0;
        widget = upDown;
        break;
      }
      case DialogItemKind::Trackbar: {
        auto* slider = new QSlider(Qt::Horizontal, dialog);
        if (item.Style & item_style::kAutoTicks) slider->setTickPosition(QSlider::TicksBelow);
        widget = slider;
        break;
      }
      case DialogItemKind::ComboBox: {
        auto* combo = new QComboBox(dialog);
        // activated fires for a user choice, and from ChooseComboItem. ComboSetCurSel does not
        // trigger it.
        QObject::connect(combo, &QComboBox::activated, [command](int) { command(messages::kSelectionChange); });
        widget = combo;
        break;
      }
    }
    // A combo box's height is that of its open list; the closed box keeps one line.
    const int height = item.Kind == DialogItemKind::ComboBox ? std::max(py(12), widget->sizeHint().height())
                                                             : py(item.Height);
    widget->setGeometry(px(item.X), py(item.Y), px(item.Width), height);
    widget->setEnabled(!(item.Style & item_style::kDisabled));
    d.children.emplace_back(widget);
  }
  // Frames behind the controls they frame.
  for (size_t i = 0; i < d.children.size(); ++i) {
    // Lowering a group box keeps it from covering controls created before it.
    if (d.dialogTemplate.Items[i].Kind == DialogItemKind::GroupBox) d.children[i]->lower();
  }
  // Applies painters set before this run or kept from an earlier one.
  for (auto& [id, painter] : d.painters) {
    if (auto* picture = dynamic_cast<PaintedItem*>(d.Item(id))) picture->painter = painter;
  }

  d.ended = false;
  d.result = -1;
  d.startHidden = false;
  // The return value of OnInitDialog is ignored.
  Guarded([&] { OnInitDialog(); });
  QEventLoop loop;
  d.loop = &loop;
  // If OnInitDialog already called EndDialog, the dialog is never shown and the loop never runs.
  if (!d.ended) {
    if (!d.startHidden) dialog->show();
    if (ModalObserver()) {
      auto observer = ModalObserver();
      // A zero-time timer runs once the event loop is spinning. It uses the dialog as context, so
      // it is dropped if the dialog is deleted first.
      QTimer::singleShot(0, dialog, [this, observer] { Guarded([&] { observer(*this); }); });
    }
    loop.exec();
  }
  d.loop = nullptr;
  // The handle is unregistered before the widgets go, so later messages fall through to the
  // default procedure. Clearing children makes every item accessor return empty values after
  // DoModal returns.
  Dialogs().erase(d.handle);
  UnregisterWindow(d.handle);
  d.handle = nullptr;
  d.children.clear();
  delete d.dialog.data();
  return d.result;
}

// When called during OnInitDialog, there is no loop yet. The ended flag then stops DoModal from
// showing the dialog or entering exec.
void DialogBase::EndDialog(int result) {
  impl_->result = result;
  impl_->ended = true;
  if (impl_->dialog) impl_->dialog->hide();
  if (impl_->loop != nullptr) impl_->loop->exit();
}

WindowHandle DialogBase::GetSafeHwnd() const { return impl_->handle; }

bool DialogBase::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (impl_->handle == nullptr) return false;
  return PostWindowMessage(impl_->handle, message, wParam, lParam);
}

void DialogBase::SetWindowText(const std::string& text) {
  impl_->dialogTemplate.Caption = text;
  if (impl_->dialog) impl_->dialog->setWindowTitle(ToQ(text));
}

std::string DialogBase::GetWindowText() const { return impl_->dialogTemplate.Caption; }

void DialogBase::ShowWindow(bool show) {
  if (!impl_->dialog) return;
  // During OnInitDialog only the wish is recorded, and DoModal applies it before showing. Before
  // DoModal there is no widget, so the call does nothing.
  if (impl_->loop == nullptr) {
    impl_->startHidden = !show;  // still in OnInitDialog
  } else {
    impl_->dialog->setVisible(show);
  }
}

bool DialogBase::IsWindowVisible() const { return impl_->dialog && impl_->dialog->isVisible(); }

bool DialogBase::HasItem(int id) const { return impl_->Item(id) != nullptr; }

void DialogBase::EnableItem(int id, bool enable) {
  if (QWidget* w = impl_->Item(id)) w->setEnabled(enable);
}

bool DialogBase::IsItemEnabled(int id) const {
  QWidget* w = impl_->Item(id);
  return w != nullptr && w->isEnabled();
}

// Combo boxes report their current text. Sliders, up-downs and pictures give an empty string.
std::string DialogBase::GetItemText(int id) const {
  QWidget* w = impl_->Item(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQ(edit->text());
  if (auto* label = qobject_cast<QLabel*>(w)) return FromQ(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return FromQ(button->text());
  if (auto* group = qobject_cast<QGroupBox*>(w)) return FromQ(group->title());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return FromQ(combo->currentText());
  return {};
}

// Combo boxes and any other kinds are left unchanged.
void DialogBase::SetItemText(int id, const std::string& text) {
  QWidget* w = impl_->Item(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(ToQ(text));
  else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(ToQ(text));
  else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(ToQ(text));
  else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(ToQ(text));
}

namespace {
// Right and bottom are one past the edge, in dialog pixels. For example, geometry (10,20) with
// size 30×40 gives {10,20,40,60}.
DialogRect RectOf(const QWidget* w) {
  if (w == nullptr) return {};
  const QRect g = w->geometry();
  return DialogRect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}
}  // namespace

DialogRect DialogBase::GetItemRect(int id) const { return RectOf(impl_->Item(id)); }

int DialogBase::ChildCount() const { return static_cast<int>(impl_->children.size()); }

DialogRect DialogBase::GetChildRect(int index) const {
  if (index < 0 || index >= ChildCount()) return {};
  return RectOf(impl_->children[index].data());
}

void DialogBase::EnableChild(int index, bool enable) {
  if (index < 0 || index >= ChildCount()) return;
  if (QWidget* w = impl_->children[index].data()) w->setEnabled(enable);
}

bool DialogBase::IsChildEnabled(int index) const {
  if (index < 0 || index >= ChildCount()) return false;
  QWidget* w = impl_->children[index].data();
  return w != nullptr && w->isEnabled();
}

// Scans from firstId through consecutive radio buttons, stopping at a non-radio item or the next
// kGroup item. It returns the checked one's offset, so first at 3 and checked at 5 gives 2, or -1
// if none is checked.
int DialogBase::GetCheckedRadio(int firstId) const {
  const auto& items = impl_->dialogTemplate.Items;
  const int first = impl_->IndexOf(firstId);
  if (first < 0 || impl_->children.empty()) return -1;
  for (int i = first; i < static_cast<int>(items.size()); ++i) {
    if (items[i].Kind != DialogItemKind::RadioButton || (i > first && (items[i].Style & item_style::kGroup))) break;
    auto* radio = qobject_cast<QRadioButton*>(impl_->children[i].data());
    if (radio != nullptr && radio->isChecked()) return i - first;
  }
  return -1;
}

// An index outside the group unchecks every radio in it.
void DialogBase::CheckRadio(int firstId, int index) {
  const auto& items = impl_->dialogTemplate.Items;
  const int first = impl_->IndexOf(firstId);
  if (first < 0 || impl_->children.empty()) return;
  for (int i = first; i < static_cast<int>(items.size()); ++i) {
    if (items[i].Kind != DialogItemKind::RadioButton || (i > first && (items[i].Style & item_style::kGroup))) break;
    if (auto* radio = qobject_cast<QRadioButton*>(impl_->children[i].data())) radio->setChecked(i - first == index);
  }
}

int DialogBase::ComboAddString(int id, const std::string& text) {
  auto* combo = impl_->ItemAs<QComboBox>(id);
  if (combo == nullptr) return -1;
  const QString entry = ToQ(text);
  int at = combo->count();
  const int index = impl_->IndexOf(id);
  // A sorted insert goes after entries that compare equal, ignoring case. Adding "banana" to
  // ["apple","Pear"] inserts at 1.
  if (impl_->dialogTemplate.Items[index].Style & item_style::kSorted) {
    at = 0;
    while (at < combo->count() && QString::compare(combo->itemText(at), entry, Qt::CaseInsensitive) <= 0) ++at;
  }
  const int selected = combo->currentIndex();
  combo->insertItem(at, entry);
  // Qt selects the first entry put into an empty box; a list box does not.
  combo->setCurrentIndex(selected < 0 ? -1 : (selected >= at ? selected + 1 : selected));
  return at;
}

int DialogBase::ComboCount(int id) const {
  auto* combo = impl_->ItemAs<QComboBox>(id);
  return combo == nullptr ? 0 : combo->count();
}

std::string DialogBase::ComboText(int id, int index) const {
  auto* combo = impl_->ItemAs<QComboBox>(id);
  if (combo == nullptr || index < 0 || index >= combo->count()) return {};
  return FromQ(combo->itemText(index));
}

int DialogBase::ComboGetCurSel(int id) const {
  auto* combo = impl_->ItemAs<QComboBox>(id);
  return combo == nullptr ? -1 : combo->currentIndex();
}

int DialogBase::ComboSetCurSel(int id, int index) {
  auto* combo = impl_->ItemAs<QComboBox>(id);
  if (combo == nullptr) return -1;
  // An out-of-range index clears the selection and returns -1.
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    return -1;
  }
  combo->setCurrentIndex(index);
  return index;
}

void DialogBase::SliderSetRange(int id, int minimum, int maximum) {
  if (auto* s = impl_->ItemAs<QSlider>(id)) s->setRange(minimum, maximum);
}

void DialogBase::SliderSetTicFreq(int id, int frequency) {
  if (auto* s = impl_->ItemAs<QSlider>(id)) s->setTickInterval(frequency);
}

void DialogBase::SliderSetPos(int id, int position) {
  if (auto* s = impl_->ItemAs<QSlider>(id)) s->setValue(position);
}

int DialogBase::SliderGetPos(int id) const {
  auto* s = impl_->ItemAs<QSlider>(id);
  return s == nullptr ? 0 : s->value();
}

void DialogBase::UpDownSetBuddy(int id, int buddyId) {
  auto* upDown = dynamic_cast<UpDownWidget*>(impl_->Item(id));
  if (upDown == nullptr) return;
  // An id that is not an edit leaves the buddy null.
  upDown->buddy = impl_->ItemAs<QLineEdit>(buddyId);
  const int index = impl_->IndexOf(id);
  if (upDown->buddy && (impl_->dialogTemplate.Items[index].Style & item_style::kAlignRight)) {
    // The arrows move onto the buddy's right edge, as the Windows control does.
    const QRect b = upDown->buddy->geometry();
    const int width = upDown->width();
    upDown->buddy->setGeometry(b.x(), b.y(), b.width() - width, b.height());
    upDown->setGeometry(b.x() + b.width() - width, b.y(), width, b.height());
  }
}

void DialogBase::UpDownSetPos(int id, int position) {
  if (auto* upDown = dynamic_cast<UpDownWidget*>(impl_->Item(id))) upDown->SetPos(position);
}

int DialogBase::UpDownGetPos(int id) const {
  auto* upDown = dynamic_cast<UpDownWidget*>(impl_->Item(id));
  return upDown == nullptr ? 0 : upDown->Pos();
}

void DialogBase::SetItemPainter(int id, std::function<void(DialogPainter&)> painter) {
  // The map keeps the painter for later runs. The live widget gets it too when a run is active.
  impl_->painters[id] = painter;
  if (auto* picture = dynamic_cast<PaintedItem*>(impl_->Item(id))) picture->painter = std::move(painter);
}

void DialogBase::InvalidateItem(int id) {
  if (QWidget* w = impl_->Item(id)) w->update();
}

void DialogBase::ClickItem(int id) {
  // click() emits clicked, so the item sends its command as if pressed. Qt ignores click() on a
  // disabled button.
  if (auto* button = impl_->ItemAs<QAbstractButton>(id)) button->click();
}

void DialogBase::ChooseComboItem(int id, int index) {
  auto* combo = impl_->ItemAs<QComboBox>(id);
  if (combo == nullptr || !combo->isEnabled()) return;
  combo->setCurrentIndex(index);
  // Mimics a user choice: a disabled combo is ignored, and the activated signal sends
  // kSelectionChange.
  emit combo->activated(index);
}

void DialogBase::PressEscape() {
  if (impl_->dialog) {
    // QDialog handles Escape by calling reject, which becomes an IDCANCEL command.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(impl_->dialog, &press);
  }
}

void DialogBase::PressCloseBox() {
  // close() goes through closeEvent, which sends kClose rather than closing.
  if (impl_->dialog) impl_->dialog->close();
}

bool DialogBase::SaveScreenshot(const std::string& pngPath) const {
  if (!impl_->dialog) return false;
  // Returns false when no run is active or when the file cannot be written.
  return impl_->dialog->grab().save(ToQ(pngPath), "PNG");
}

// Takes effect for later DoModal calls. An empty function turns the observer off.
void DialogBase::SetModalObserver(std::function<void(DialogBase&)> observer) {
  ModalObserver() = std::move(observer);
}

}  // namespace platform
