#include "ufAbout.h"

#include "AboutMaker.h"
#include "Accessibility.h"
#include "Contrast.h"
#include "FileVersion.h"
#include "FocusRing.h"
#include "MessageBox.h"
#include "ui_ufAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

namespace {

// The stored layout can only give fonts in points; the window is laid out in pixels.
constexpr char kFormFontFamily[] = "MS Sans Serif";
constexpr int kFormFontPixels = 11;
constexpr char kLabelFontFamily[] = "Verdana";
constexpr int kProjectNameFontPixels = 27;
constexpr int kLabelFontPixels = 13;

const QString kLinkFailedText = QStringLiteral("No web browser could open the maker's web site.");
const QString kLinkFailedAddress = QStringLiteral("Its address is %1");
const QString kLinkDescription = QStringLiteral("Opens the maker's web site in a web browser.");
const QString kLogoName = QStringLiteral("%1 logo");
// The ring shows the link's focus in the maker's dark green, 3.7:1 on the light panel.
const QColor kLinkFocusColour(0, 135, 90);

// The pictures are drawn at 1x and at 2x (tools/draw-pictures.sh).
constexpr qreal kLargestPictureRatio = 2;
const QString kPictureAt1x = QStringLiteral(":/about/%1.png");
const QString kPictureAt2x = QStringLiteral(":/about/%1@2x.png");

QFont PixelFont(const char* family, int pixels, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The picture `name` for a device pixel ratio: as drawn at 1x and 2x, in between and
// beyond scaled from the 2x drawing.
QPixmap Picture(const QString& name, qreal ratio) {
    if (ratio <= 1)
        return QPixmap(kPictureAt1x.arg(name));
    QImage image(kPictureAt2x.arg(name));
    if (ratio != kLargestPictureRatio) {
        const QSize logical = image.size() / kLargestPictureRatio;
        image = image.scaled(logical * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

}  // namespace

// Outside any namespace: the resource's initialiser is declared where this is expanded.
static void RegisterPictures() {
    // The pictures live in a static library, where the linker drops them unless asked for.
    static const bool registered = [] {
        Q_INIT_RESOURCE(about);
        return true;
    }();
    static_cast<void>(registered);
}

TfAbout::TfAbout(QWidget* Owner)
    : QDialog(Owner),
      m_ui(std::make_unique<Ui::TfAbout>()),
      m_urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    RegisterPictures();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setMouseTracking(true);

    for (QLabel* picture : {m_ui->iLogo, m_ui->iLinkHover, m_ui->iLink})
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ui->Label9->setText(QString::fromUtf8(AboutMaker::kCompanyName));
    m_ui->Label10->setText(QString::fromUtf8(AboutMaker::kMail));
    m_ui->Label11->setText(QString::fromUtf8(AboutMaker::kTelephone));
    ApplyFonts();
    ApplyTextColours();
    SetUpAccessibility();

    connect(m_ui->shexLinkButton, &TShape::mouseMove, this, &TfAbout::shexLinkButtonMouseMove);
    connect(m_ui->shexLinkButton, &TShape::clicked, this, &TfAbout::shexLinkButtonClick);

    FormCreate();
}

TfAbout::~TfAbout() = default;

void TfAbout::SetUrlOpener(TUrlOpener Opener) {
    m_urlOpener = std::move(Opener);
}

void TfAbout::ApplyFonts() {
    setFont(PixelFont(kFormFontFamily, kFormFontPixels, false));
    m_ui->lProjectName->setFont(PixelFont(kLabelFontFamily, kProjectNameFontPixels, true));
    for (QLabel* label : {m_ui->Label2, m_ui->Label4, m_ui->Label5, m_ui->lVersion, m_ui->Label9,
                          m_ui->Label10, m_ui->Label6, m_ui->Label11})
        label->setFont(PixelFont(kLabelFontFamily, kLabelFontPixels, false));
}

void TfAbout::SetUpAccessibility() {
    const QString host = QString::fromLatin1(AboutMaker::kWebHost);
    TShapeEx* const link = m_ui->shexLinkButton;
    SetAccessibleRole(*link, QAccessible::Link);
    link->setAccessibleName(host);
    link->setAccessibleDescription(kLinkDescription);
    // Only by Tab: a click opens the link and needs no focus.
    link->setFocusPolicy(Qt::TabFocus);
    new TFocusRing(*link, kLinkFocusColour);
    // The pictures show the address as text, which is what they say.
    m_ui->iLink->setAccessibleName(host);
    m_ui->iLinkHover->setAccessibleName(host);
    m_ui->iLogo->setAccessibleName(kLogoName.arg(QString::fromLatin1(AboutMaker::kMakerName)));
}

void TfAbout::ApplyTextColours() {
    const QColor panel = ColorToQColor(m_ui->shexBackLightGreen1->BrushColor(), palette());
    const QColor text = ReadableOn(palette().color(QPalette::WindowText), panel);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            continue;
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, text);
        label->setPalette(colours);
    }
}

void TfAbout::ShowPictures() {
    const qreal ratio = devicePixelRatioF();
    m_ui->iLogo->setPixmap(Picture(QStringLiteral("logo"), ratio));
    m_ui->iLink->setPixmap(Picture(QStringLiteral("link"), ratio));
    m_ui->iLinkHover->setPixmap(Picture(QStringLiteral("link-hover"), ratio));
}

void TfAbout::FitLabels() {
    for (QLabel* label : findChildren<QLabel*>())
        if (label->pixmap().isNull())
            label->adjustSize();
}

void TfAbout::FormCreate() {
    if (const auto version = ProgramFileVersion())
        m_ui->lVersion->setText(QString::fromStdString(FormatFileVersion(*version)));
}

void TfAbout::FormMouseMove(Qt::KeyboardModifiers, QPoint) {
    m_ui->iLink->show();
    m_ui->iLinkHover->hide();
}

void TfAbout::shexLinkButtonMouseMove(Qt::KeyboardModifiers, QPoint) {
    m_ui->iLink->hide();
    m_ui->iLinkHover->show();
}

void TfAbout::shexLinkButtonClick() {
    const QString address = QString::fromLatin1(AboutMaker::kWebAddress);
    // Without a browser the system says why on standard error only, where a user of a
    // window program never looks.
    if (!m_urlOpener(QUrl(address)))
        ShowMessage(TMessageKind::Warning, kLinkFailedText, kLinkFailedAddress.arg(address));
}

void TfAbout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        ApplyTextColours();
    QDialog::changeEvent(event);
}

void TfAbout::keyPressEvent(QKeyEvent* event) {
    // A window without buttons has nothing for Escape to press.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    const int key = event->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (press && focusWidget() == m_ui->shexLinkButton) {
        event->accept();
        if (!event->isAutoRepeat())
            shexLinkButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfAbout::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->modifiers(), event->position().toPoint());
}

void TfAbout::showEvent(QShowEvent* event) {
    // Fitted here, not at creation: the owner may change a label's text or font until then,
    // and between showings.
    FitLabels();
    ShowPictures();
    // The client area is placed, not the frame: before the first showing the
    // frame is not known and move() would place the client area, afterwards
    // the frame, a title bar higher.
    if (!event->spontaneous() && screen() != nullptr)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen()->availableGeometry()));
    // The window itself takes the focus, not the link: a reader announces the window, Tab
    // then reaches the link and rings it, and a window opened by the mouse shows no ring.
    if (!event->spontaneous())
        setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

TfAbout* CreateAboutWindow(QWidget* Owner, const QString& Caption, const QString& ProjectName) {
    auto* window = new TfAbout(Owner);
    window->setWindowTitle(Caption);
    window->m_ui->lProjectName->setText(ProjectName.isEmpty() ? Caption : ProjectName);
    return window;
}
