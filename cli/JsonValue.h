#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A JSON document in memory. Object members keep the order they were added
// in, so the tool's output has a fixed member order.
class TJsonValue {
public:
    enum class TKind { Null, Bool, Number, String, Array, Object };
    using TItems = std::vector<TJsonValue>;
    using TMembers = std::vector<std::pair<std::string, TJsonValue>>;

    TJsonValue() = default;
    TJsonValue(std::nullptr_t) {}
    TJsonValue(bool value) : m_value(value) {}
    TJsonValue(int value) : m_value(static_cast<double>(value)) {}
    TJsonValue(double value) : m_value(value) {}
    TJsonValue(std::string value) : m_value(std::move(value)) {}
    TJsonValue(const char* value) : m_value(std::string(value)) {}
    TJsonValue(TItems items) : m_value(std::move(items)) {}
    TJsonValue(TMembers members) : m_value(std::move(members)) {}

    static TJsonValue Object() { return TJsonValue(TMembers{}); }
    static TJsonValue Array() { return TJsonValue(TItems{}); }

    TKind Kind() const { return static_cast<TKind>(m_value.index()); }

    // Each accessor expects the matching kind (std::bad_variant_access else).
    bool AsBool() const { return std::get<bool>(m_value); }
    double AsNumber() const { return std::get<double>(m_value); }
    const std::string& AsString() const { return std::get<std::string>(m_value); }
    const TItems& Items() const { return std::get<TItems>(m_value); }
    const TMembers& Members() const { return std::get<TMembers>(m_value); }

    // Appends an item to an array.
    void Push(TJsonValue item) { std::get<TItems>(m_value).push_back(std::move(item)); }
    // Appends a member to an object; the caller keeps names unique.
    void Add(std::string name, TJsonValue value) {
        std::get<TMembers>(m_value).emplace_back(std::move(name), std::move(value));
    }
    // The member called name of an object, or nullptr.
    const TJsonValue* Find(std::string_view name) const;

private:
    // Alternatives in the order of TKind.
    std::variant<std::nullptr_t, bool, double, std::string, TItems, TMembers> m_value;
};

// value as indented JSON text (two spaces), ending in a line break. Strings
// are written as they are (UTF-8), with '"', '\' and control characters
// escaped; whole numbers without a fraction.
std::string FormatJson(const TJsonValue& value);

// Reads one JSON document (RFC 8259; nesting at most 64 deep; an object may
// not name a member twice). False with error = what is wrong and where.
bool ParseJson(std::string_view text, TJsonValue& value, std::string& error);
