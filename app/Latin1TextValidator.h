#pragma once

#include <QValidator>

// Accepts text of at most maxLength characters, each of them Latin-1 (one
// byte in the window's text encoding). Anything else is Invalid, so an edit
// box refuses the keystroke or the whole paste instead of cutting or
// replacing characters.
class TLatin1TextValidator : public QValidator {
    Q_OBJECT
public:
    TLatin1TextValidator(int maxLength, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    int m_maxLength;
};
