#pragma once

#include <QString>

#include <functional>

// Where a message goes instead of a box. Tests install one to read and answer
// messages without a modal loop.
using TMessageSink = std::function<void(const QString& text, const QString& informativeText)>;

// Where a question goes instead of a box; returns the answer, true for Yes.
using TQuestionSink = std::function<bool(const QString& text, const QString& informativeText)>;

// Shows text in a plain modal message box with an OK button, no icon and the
// application's display name as its title, informativeText (when not empty)
// below text, and returns when the user has closed it. While a sink is
// installed, hands both texts to the sink instead and shows nothing.
void ShowMessage(const QString& text, const QString& informativeText = QString());

// Installs sink (an empty one restores the boxes) and returns the one it
// replaces. User-interface thread only.
TMessageSink SetMessageSink(TMessageSink sink);

// Asks text in a modal box like ShowMessage's, but with the buttons Yes and
// No, No the default, so that Enter does not take the risk; true when the user
// chose Yes. Closing the box answers No. While a question sink is installed,
// the sink answers instead and nothing is shown.
bool AskQuestion(const QString& text, const QString& informativeText = QString());

// Installs sink (an empty one restores the boxes) and returns the one it
// replaces. User-interface thread only.
TQuestionSink SetQuestionSink(TQuestionSink sink);
