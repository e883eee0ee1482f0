#pragma once

#include <QValidator>

#include <functional>

#include "device/ValueRules.h"

// Accepts the text a module can store in a field (its name or its pass
// phrase) in a code page: what UnstorableTextProblem takes. Anything else
// is Invalid, so an
// edit box refuses the keystroke or the whole paste instead of cutting or
// replacing characters, and onRefused hears why, in the words the command
// line uses, so the refusal is never silent.
class TModuleTextValidator : public QValidator {
    Q_OBJECT
public:
    using TRefusalHandler = std::function<void(const QString& reason)>;

    // codePage lives as long as the program (FindCodePage).
    TModuleTextValidator(TConfigurationField field, const TCodePage& codePage,
                         TRefusalHandler onRefused, QObject* parent);

    void SetCodePage(const TCodePage& codePage);

    State validate(QString& input, int& pos) const override;

private:
    TConfigurationField m_field;
    const TCodePage* m_codePage;
    TRefusalHandler m_onRefused;
};
