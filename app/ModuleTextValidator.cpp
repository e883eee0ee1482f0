/*
 * Judges an edit box's text by the storage rules of one field and code page, working on its UTF-8
 * form.
 */
#include "ModuleTextValidator.h"

#include <optional>
#include <string>
#include <utility>

TModuleTextValidator::TModuleTextValidator(TConfigurationField field, const TCodePage& codePage,
                                           TRefusalHandler onRefused, QObject* parent)
    : QValidator(parent),
      m_field(field),
      m_codePage(&codePage),
      m_onRefused(std::move(onRefused)) {}

void TModuleTextValidator::SetCodePage(const TCodePage& codePage) {
    // Text already entered is not checked again here; the new page counts from the next validate
    // call.
    m_codePage = &codePage;
}

QValidator::State TModuleTextValidator::validate(QString& input, int& /*pos*/) const {
    const QByteArray utf8 = input.toUtf8();
    std::string bytes;
    const std::optional<std::string> problem = UnstorableTextProblem(
        m_field, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), *m_codePage,
        bytes);
    if (!problem)
        return Acceptable;
    // Runs before the refusal is returned; an empty handler would throw here.
    m_onRefused(QString::fromStdString(*problem));
    return Invalid;
}
