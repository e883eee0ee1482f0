#pragma once

#include <QString>

#include <functional>

// Where a message goes instead of a box. Tests install one to read and answer
// messages without a modal loop.
using TMessageSink = std::function<void(const QString& text)>;

// Shows text in a plain modal message box with an OK button, no icon and the
// platform's default title, and returns when the user has closed it. While a
// sink is installed, hands text to the sink instead and shows nothing.
void ShowMessage(const QString& text);

// Installs sink (an empty one restores the boxes) and returns the one it
// replaces. User-interface thread only.
TMessageSink SetMessageSink(TMessageSink sink);
