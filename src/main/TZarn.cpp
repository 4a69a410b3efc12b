#include "TZarn.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolTip>

#include "FileDialog.h"
#include "FormLayout.h"
#include "HandlerGuard.h"
#include "ProgramState.h"
#include "serial/RSCOM.h"
#include "TextPane.h"
#include "WindowFonts.h"

namespace {

// The client area that gives the designed outer size of 758 x 447 with a
// sizable frame.
const QRect kDesignedWindow(29, 100, 750, 420);

template <typename Control>
Control* Make(QWidget* form, const char* name, const QString& caption) {
  auto* control = new Control(caption, form);
  control->setObjectName(QLatin1String(name));
  return control;
}

}  // namespace

TZarn::TZarn(FileDialogs& dialogs, QWidget* parent) : QWidget(parent) {
  Zarn = this;
  CreateControls(dialogs);
  ConnectHandlers();
  RunGuarded(this, [this] { FormCreate(this); });
}

TZarn::~TZarn() {
  delete OpenDialog1;
  delete SaveDialog1;
  if (Zarn == this) Zarn = nullptr;
}

void TZarn::CreateControls(FileDialogs& dialogs) {
  setObjectName(QStringLiteral("Zarn"));
  setWindowTitle(QStringLiteral("Morvane Zarn"));
  setWindowIcon(QIcon(QStringLiteral(":/zarn.svg")));
  setFont(WindowFont());

  ButtonOpen = Make<QPushButton>(this, "ButtonOpen", QStringLiteral("Open"));
  ButtonSave = Make<QPushButton>(this, "ButtonSave", QStringLiteral("Save"));
  ButtonSaveAs = Make<QPushButton>(this, "ButtonSaveAs", QStringLiteral("Save as"));
  ButtonCompile = Make<QPushButton>(this, "ButtonCompile", QStringLiteral("TASM"));
  ButtonRun = Make<QPushButton>(this, "ButtonRun", QStringLiteral("Run"));
  RadioButtonCOM1 = Make<QRadioButton>(this, "RadioButtonCOM1", QStringLiteral("COM1"));
  RadioButtonCOM2 = Make<QRadioButton>(this, "RadioButtonCOM2", QStringLiteral("COM2"));
  RadioButtonCOM2->setChecked(true);
  Memo1 = new TextPane(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setPlainText(QStringLiteral("Editor\n"));
  Memo2 = new TextPane(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setPlainText(QStringLiteral("Results\n"));
  OpenDialog1 = new FileDialog(FileDialog::Kind::Open, dialogs, this);
  SaveDialog1 = new FileDialog(FileDialog::Kind::Save, dialogs, this);
  // Wherever the focus is in the window.
  ShortcutNextError = new QShortcut(QKeySequence(Qt::Key_F4), this);
  ShortcutPreviousError = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4), this);

  placements_ = {
      {ButtonOpen, {8, 8, 65, 25}},        {ButtonSave, {80, 8, 65, 25}},
      {ButtonSaveAs, {152, 8, 65, 25}},    {ButtonCompile, {224, 8, 65, 25}},
      {ButtonRun, {296, 8, 65, 25}},       {RadioButtonCOM1, {400, 16, 73, 9}},
      {RadioButtonCOM2, {464, 16, 65, 9}}, {Memo1, {8, 48, 297, 369}},
      {Memo2, {312, 48, 433, 369}},
  };
  QWidget* previous = nullptr;
  for (const auto& [control, designed] : placements_) {
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
  move(kDesignedWindow.topLeft());
  PlaceControls();

  KeepTabStopOnChecked();
  RadioButtonCOM1->installEventFilter(this);
  RadioButtonCOM2->installEventFilter(this);
}

void TZarn::PlaceControls() {
  const int textHeight = QFontMetrics(font()).height();
  if (placements_.empty() || textHeight == placedAt_) return;
  placedAt_ = textHeight;
  for (const auto& [control, designed] : placements_) {
    control->setGeometry(ScaledRect(designed, textHeight));
  }
  resize(ScaledRect(kDesignedWindow, textHeight).size());
}

void TZarn::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) PlaceControls();
  QWidget::changeEvent(event);
}

void TZarn::ConnectHandlers() {
  connect(ButtonOpen, &QPushButton::clicked, this,
          Guarded(this, &TZarn::ButtonOpenClick, ButtonOpen));
  connect(ButtonSave, &QPushButton::clicked, this,
          Guarded(this, &TZarn::ButtonSaveClick, ButtonSave));
  connect(ButtonSaveAs, &QPushButton::clicked, this,
          Guarded(this, &TZarn::ButtonSaveAsClick, ButtonSaveAs));
  connect(ButtonCompile, &QPushButton::clicked, this,
          Guarded(this, &TZarn::ButtonCompileClick, ButtonCompile, InputMeanwhile::Dropped));
  connect(ButtonRun, &QPushButton::clicked, this,
          Guarded(this, &TZarn::ButtonRunClick, ButtonRun, InputMeanwhile::Dropped));
  connect(ShortcutNextError, &QShortcut::activated, this,
          Guarded(this, &TZarn::ShortcutNextErrorActivated, ShortcutNextError));
  connect(ShortcutPreviousError, &QShortcut::activated, this,
          Guarded(this, &TZarn::ShortcutPreviousErrorActivated, ShortcutPreviousError));
  connect(Memo2, &TextPane::DoubleClicked, this, Guarded(this, &TZarn::Memo2DblClick, Memo2));
  for (QRadioButton* radio : {RadioButtonCOM1, RadioButtonCOM2}) {
    connect(radio, &QRadioButton::toggled, this, &TZarn::KeepTabStopOnChecked);
  }
  // A radio button's handler runs whenever it becomes checked, by the user
  // or by the program; choosing the checked one runs nothing.
  connect(RadioButtonCOM1, &QRadioButton::toggled, this,
          [run = Guarded(this, &TZarn::RadioButtonCOM1Click, RadioButtonCOM1)](bool checked) {
            if (checked) run();
          });
  connect(RadioButtonCOM2, &QRadioButton::toggled, this,
          [run = Guarded(this, &TZarn::RadioButtonCOM2Click, RadioButtonCOM2)](bool checked) {
            if (checked) run();
          });
}

void TZarn::FormCreate(QObject*) {
  if (!OpenPortNoting(2, "COM2:19200,N,8,2")) {
    RadioButtonCOM1->setChecked(true);
    OpenPortNoting(1, "COM1:19200,N,8,2");
  }
  ClosePort();
  StartClock();
}

void TZarn::KeepTabStopOnChecked() {
  for (QRadioButton* radio : {RadioButtonCOM1, RadioButtonCOM2}) {
    radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool TZarn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip &&
      (watched == RadioButtonCOM1 || watched == RadioButtonCOM2)) {
    const int port = watched == RadioButtonCOM1 ? 1 : 2;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PortHint(port),
                       static_cast<QWidget*>(watched));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
