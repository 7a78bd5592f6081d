/*
 * Builds the editor's fixed-size main window and wires each control's signals to Form1's handlers.
 * The controls are the map canvas, the colour options with the current-colour swatch, the six face
 * swatches laid out as an unfolded cube, and the command buttons. Both constructors make the
 * controls and then call Form_Load on the level. Canvas paint and pointer events go to the drawing
 * and editing functions together with the canvas's DrawSurface, the window's level_ and the
 * Swatches adapter that maps a Swatch to its widget. After each pointer event the canvas is told
 * to show what changed.
 */
#include "form1.h"

#include "accessibility.h"
#include "app_info.h"
#include "canvas_drawing.h"
#include "level_names.h"
#include "map_canvas.h"
#include "one_size_window.h"
#include "pointer_editing.h"
#include "qt_ui_services.h"
#include "swatch_box.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <string_view>

namespace kubrel {

namespace {

// The client area's fixed size in pixels, passed to KeepOneSize.
constexpr int kClientWidth = 446;
constexpr int kClientHeight = 335;

// The cube unfolded: the position of each face's swatch in Frame2, by face number.
constexpr std::array<QPoint, kFaceCount> kFacePositions{{
    {48, 24},  // 0 Top
    {8, 64},   // 1 Left
    {128, 64}, // 2 Back
    {88, 64},  // 3 Right
    {48, 64},  // 4 Front
    {48, 104}, // 5 Bottom
}};

// The option buttons are 81 pixels wide, and "5 Magenta" in the usual desktop
// font needs all of them after the indicator: the style's six pixels between
// indicator and caption become two, so the caption is not cut at the edge.
class OptionStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing) {
            return 2;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// fromLatin1 is given the length, so the view needs no terminating null.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The seven swatches as the drawing code sees them.
class Form1::Swatches final : public SwatchPainter {
public:
    explicit Swatches(Form1& form) : form_(form) {}

    // Swatch values 0 to 5 are face numbers, so every swatch but Current goes to FaceBox by its
    // value.
    void SetSwatchColor(Swatch swatch, Rgb color) override {
        SwatchBox* box =
            swatch == Swatch::Current ? form_.picColor : form_.FaceBox(static_cast<int>(swatch));
        box->SetColor(color);
    }

private:
    Form1& form_;
};

// This window owns its QtUiServices; the other constructor uses services the caller provides
// instead.
Form1::Form1(QWidget* parent)
    : QWidget(parent), owned_services_(std::make_unique<QtUiServices>(this)), ui_(*owned_services_),
      swatches_(std::make_unique<Swatches>(*this)) {
    CreateControls();
    Form_Load();
}

Form1::Form1(UiServices& services, QWidget* parent)
    : QWidget(parent), ui_(services), swatches_(std::make_unique<Swatches>(*this)) {
    CreateControls();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::CreateControls() {
    InstallEditorAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationCaption());
    // CustomizeWindowHint drops the default title-bar buttons, so only the listed ones show:
    // title, system menu and close, with no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    KeepOneSize(*this, {kClientWidth, kClientHeight});

    PicMap = new MapCanvas(this);
    PicMap->setObjectName(QStringLiteral("PicMap"));
    PicMap->setAccessibleName(QStringLiteral("Map"));
    PicMap->move(8, 8);

    CreateColorFrame();
    CreateCubeFrame();
    CreateCommandButtons();
    SetTabOrder();
    ConnectHandlers();
    // The canvas starts with keyboard focus.
    PicMap->setFocus(Qt::OtherFocusReason);
}

void Form1::CreateColorFrame() {
    Frame1 = new QGroupBox(QStringLiteral("Color"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(272, 8, 169, 161);

    opt_color_group_ = new QButtonGroup(this);
    // One style object serves every option button.
    auto* option_style = new OptionStyle;
    option_style->setParent(this); // goes after the options, which are gone with Frame1
    for (int i = 0; i < kColorCount; ++i) {
        auto* option = new QRadioButton(Latin1(OptionCaption(i)), Frame1);
        option->setStyle(option_style);
        option->setObjectName(QStringLiteral("optColor(%1)").arg(i));
        option->setGeometry(8, 24 + 16 * i, 81, 17);
        opt_color_group_->addButton(option, i);
        optColor[static_cast<std::size_t>(i)] = option;
    }
    // Handlers are connected only later, in ConnectHandlers, so this first check does not run
    // optColor_Click.
    optColor[7]->setChecked(true);

    // Unlike the face swatches, made with true, this one is presented to screen readers as a
    // picture of its colour, not as a button.
    picColor = new SwatchBox(false, Frame1);
    picColor->setObjectName(QStringLiteral("picColor"));
    picColor->setAccessibleName(QStringLiteral("Current colour"));
    picColor->setGeometry(96, 56, 57, 57);
    picColor->SetColor(kWhite);
}

void Form1::CreateCubeFrame() {
    Frame2 = new QGroupBox(QStringLiteral("Cube Colors"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(272, 176, 169, 153);
    for (int face = 0; face < kFaceCount; ++face) {
        const auto f = static_cast<std::size_t>(face);
        auto* box = new SwatchBox(true, Frame2);
        box->setObjectName(QStringLiteral("picBox(%1)").arg(face));
        box->setToolTip(Latin1(FaceName(face)));
        box->setAccessibleName(Latin1(FaceName(face)));
        // Each face swatch is 33 by 33 pixels at its place in the unfolded cube.
        box->setGeometry(QRect(kFacePositions[f], QSize(33, 33)));
        picBox[f] = box;
    }
}

QPushButton* Form1::MakeButton(const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(Latin1(name));
    button->setGeometry(geometry);
    return button;
}

void Form1::CreateCommandButtons() {
    // Buttons are made in this order, but focus follows SetTabOrder.
    comClear = MakeButton("comClear", QStringLiteral("CLEAR"), {8, 272, 65, 25});
    comStart = MakeButton("comStart", QStringLiteral("PLACE START"), {80, 272, 89, 25});
    comRedraw = MakeButton("comRedraw", QStringLiteral("REFRESH"), {8, 304, 65, 25});
    comLoad = MakeButton("comLoad", QStringLiteral("LOAD"), {80, 304, 57, 25});
    comSave = MakeButton("comSave", QStringLiteral("SAVE"), {144, 304, 57, 25});
    comQuit = MakeButton("comQuit", QStringLiteral("QUIT"), {208, 304, 57, 25});
    comEnd = MakeButton("comEnd", QStringLiteral("PLACE END"), {176, 272, 89, 25});
}

// Focus moves in this order, not in the order on the screen. The option group is
// one stop, at its selected option (see UpdateOptionFocus).
void Form1::SetTabOrder() {
    std::vector<QWidget*> order{PicMap};
    order.insert(order.end(), optColor.begin(), optColor.end());
    order.push_back(picColor);
    order.push_back(comClear);
    order.insert(order.end(), picBox.begin(), picBox.end());
    order.insert(order.end(), {comStart, comRedraw, comLoad, comSave, comQuit, comEnd});
    // Each widget is chained to the one before it, giving one Tab sequence through the whole list.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    // Run last, once every option is in the chain, so that only the checked option keeps Tab
    // focus.
    UpdateOptionFocus();
}

void Form1::UpdateOptionFocus() {
    for (QRadioButton* option : optColor) {
        // ClickFocus keeps an unchecked option reachable by mouse but not by Tab, so the group is
        // one Tab stop at its checked option.
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void Form1::ConnectHandlers() {
    connect(PicMap, &MapCanvas::MouseMoved, this, &Form1::PicMap_MouseMove);
    connect(PicMap, &MapCanvas::MouseReleased, this, &Form1::PicMap_MouseUp);
    connect(PicMap, &MapCanvas::RepaintNeeded, this, &Form1::PicMap_Paint);
    // idToggled fires for the option turned off as well as the one turned on: focus is updated on
    // both, but only the checked one reaches optColor_Click.
    connect(opt_color_group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        UpdateOptionFocus();
        if (checked) {
            optColor_Click(static_cast<qint16>(id));
        }
    });
    for (int face = 0; face < kFaceCount; ++face) {
        // face is captured by value, so each swatch reports its own number.
        connect(FaceBox(face), &SwatchBox::Clicked, this,
                [this, face] { picBox_Click(static_cast<qint16>(face)); });
    }
    connect(comStart, &QPushButton::clicked, this, &Form1::comStart_Click);
    connect(comEnd, &QPushButton::clicked, this, &Form1::comEnd_Click);
    connect(comClear, &QPushButton::clicked, this, &Form1::comClear_Click);
    connect(comRedraw, &QPushButton::clicked, this, &Form1::comRedraw_Click);
    connect(comQuit, &QPushButton::clicked, this, &Form1::comQuit_Click);
    connect(comLoad, &QPushButton::clicked, this, &Form1::comLoad_Click);
    connect(comSave, &QPushButton::clicked, this, &Form1::comSave_Click);
}

void Form1::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    // Form_Unload may set cancel, which keeps the window open by ignoring the close event.
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
    } else {
        event->accept();
    }
}

void Form1::Form_Load() {
    SetStartupValues(level_);
}

void Form1::PicMap_Paint() {
    // Runs inside the canvas's paint event, which then shows the whole image.
    kubrel::PicMap_Paint(level_, PicMap->Surface(), *swatches_);
}

void Form1::PicMap_MouseMove(qint16 button, qint16 shift, float x, float y) {
    // The canvas is told to show changes only after the edit has drawn to its surface.
    kubrel::PicMap_MouseMove(level_, PicMap->Surface(), button, shift, x, y);
    PicMap->ShowChanges();
}

void Form1::PicMap_MouseUp(qint16 button, qint16 shift, float x, float y) {
    kubrel::PicMap_MouseUp(level_, PicMap->Surface(), button, shift, x, y);
    PicMap->ShowChanges();
}

} // namespace kubrel
