#pragma once

#include <QString>

#include <functional>

// What a message tells, which its box shows by its icon as well as in words:
// readers announce the icon's kind, and a glance tells success from failure.
enum class TMessageKind {
    Information,  // what the user asked for was done
    Warning,      // it was not done, or not wholly
    Critical,     // the program met an error nobody foresaw
};

// Where a message goes instead of a box. Tests install one to read and answer
// messages without a modal loop.
using TMessageSink =
    std::function<void(TMessageKind kind, const QString& text, const QString& informativeText)>;

// Where a question goes instead of a box; returns the answer, true for Yes.
using TQuestionSink = std::function<bool(const QString& text, const QString& informativeText)>;

// Shows text in a plain modal message box with an OK button, the icon of
// kind and the application's display name as its title, informativeText
// (when not empty) below text, and returns when the user has closed it. The
// box is at least as wide as its title needs beside the title bar's buttons.
// While a sink is installed, hands kind and both texts to the sink instead and
// shows nothing.
void ShowMessage(TMessageKind kind, const QString& text,
                 const QString& informativeText = QString());

// Installs sink (an empty one restores the boxes) and returns the one it
// replaces. User-interface thread only.
TMessageSink SetMessageSink(TMessageSink sink);

// Asks text in a modal box like ShowMessage's, with the question icon and the
// buttons Yes and No, No the default, so that Enter does not take the risk;
// true when the user chose Yes. Closing the box answers No. While a question
// sink is installed, the sink answers instead and nothing is shown.
bool AskQuestion(const QString& text, const QString& informativeText = QString());

// Installs sink (an empty one restores the boxes) and returns the one it
// replaces. User-interface thread only.
TQuestionSink SetQuestionSink(TQuestionSink sink);

// True while ShowMessage or AskQuestion has not returned, sinks included: a
// box's event loop runs the program's handlers, which must then show no box
// of their own.
bool MessageBoxOpen();
