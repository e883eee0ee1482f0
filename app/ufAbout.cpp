#include "ufAbout.h"

#include "AboutMaker.h"
#include "FileVersion.h"
#include "ui_ufAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

// The stored layout can only give fonts in points; the window is laid out in pixels.
constexpr char kFormFontFamily[] = "MS Sans Serif";
constexpr int kFormFontPixels = 11;
constexpr char kLabelFontFamily[] = "Verdana";
constexpr int kProjectNameFontPixels = 27;
constexpr int kLabelFontPixels = 13;

QFont PixelFont(const char* family, int pixels, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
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
    // Whether a browser could be started is not reported.
    m_urlOpener(QUrl(QString::fromLatin1(AboutMaker::kWebAddress)));
}

void TfAbout::keyPressEvent(QKeyEvent* event) {
    // A window without buttons has nothing for Escape to press.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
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
    if (!event->spontaneous() && screen() != nullptr)
        move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

TfAbout* CreateAboutWindow(QWidget* Owner, const QString& Caption, const QString& ProjectName) {
    auto* window = new TfAbout(Owner);
    window->setWindowTitle(Caption);
    window->m_ui->lProjectName->setText(ProjectName.isEmpty() ? Caption : ProjectName);
    return window;
}
