#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>

namespace Ui {
class TfAbout;
}

// The About window: the program's name and version, the maker's contact details and logo,
// and a link that hands the maker's web address to the system's browser. A fixed-size
// dialog with only a close box; closing hides it, so every showing finds it as the last
// one left it. Escape does not close it.
//
// Disabled shapes and the pictures let the pointer through: moves over them reach the
// window itself, moves over the link's hit area reach the hit area. The labels take the
// moves over them and do nothing with them. The pictures are enabled labels made
// transparent for the mouse, since a disabled label greys its picture; so the hand cursor
// shows over the hit area only, the topmost widget there that is not transparent.
//
// The link is reached with Tab and opened with Enter or Space, and then ringed; screen
// readers find it as a link named by its address. The texts on the light panel keep a
// dark colour under a dark palette, and the pictures are drawn for the screen's pixel
// ratio, from pictures made at twice the size.
class TfAbout : public QDialog {
    Q_OBJECT

public:
    // Hands a web address on; false when the system could not open it.
    using TUrlOpener = std::function<bool(const QUrl&)>;

    // Loads the stored layout and runs FormCreate.
    explicit TfAbout(QWidget* Owner = nullptr);
    ~TfAbout() override;

    // Replaces what the link opens the address with (QDesktopServices::openUrl at creation).
    void SetUrlOpener(TUrlOpener Opener);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fills lVersion with the program's version; without one it keeps "1.0.0.0".
    void FormCreate();
    // Restores the link's normal picture.
    void FormMouseMove(Qt::KeyboardModifiers Shift, QPoint Pos);
    // Shows the link's hover picture.
    void shexLinkButtonMouseMove(Qt::KeyboardModifiers Shift, QPoint Pos);
    // Asks the system to open the maker's web address; the window stays open. When the
    // system cannot, a message box gives the address.
    void shexLinkButtonClick();

    void ApplyFonts();
    void SetUpAccessibility();
    // The texts' colour: the palette's, or a dark one where that cannot be read on the panel.
    void ApplyTextColours();
    // The pictures at the window's device pixel ratio.
    void ShowPictures();
    // Sizes every label to its text, as it reads in the label's font.
    void FitLabels();

    std::unique_ptr<Ui::TfAbout> m_ui;
    TUrlOpener m_urlOpener;

    friend TfAbout* CreateAboutWindow(QWidget* Owner, const QString& Caption,
                                      const QString& ProjectName);
};

// Creates the About window, hidden, owned by `Owner` (the caller's to delete when Owner is
// null). Its caption becomes `Caption`; lProjectName shows `ProjectName`, or `Caption` when
// ProjectName is empty.
TfAbout* CreateAboutWindow(QWidget* Owner, const QString& Caption, const QString& ProjectName);
