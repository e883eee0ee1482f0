/*
 * Holds the field table, kConfigurationFields, to the rules its users build on. Each row must
 * stand at the index of its enumerator, share no key, label, control or option with another row,
 * and point to a record member of the type its kind calls for. Copying and comparing by field are
 * then tried on whole records, to show that each row reaches its own member and no other.
 */
#include "device/ConfigurationFields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "device/ValueRules.h"

namespace {

using TRecord = TZorvanWifiConfiguration;

// A new kind needs a case here, or its rows end at the final return and fail the test.
bool MemberSuitsKind(const TFieldDescription& field) {
    switch (field.Kind) {
        case TFieldKind::Text:
            return std::holds_alternative<std::string TRecord::*>(field.Member);
        case TFieldKind::Security:
            return std::holds_alternative<uint8_t TRecord::*>(field.Member);
        case TFieldKind::Switch:
            return std::holds_alternative<bool TRecord::*>(field.Member);
        case TFieldKind::Address:
            return std::holds_alternative<TIpOctets TRecord::*>(field.Member);
    }
    return false;
}

TEST(ConfigurationFieldsTest, EveryRowNamesItsOwnFieldAndNoOtherRowsNames) {
    std::set<std::string> keys, labels, options, controls;
    for (size_t i = 0; i < kConfigurationFields.size(); ++i) {
        const TFieldDescription& field = kConfigurationFields[i];
        SCOPED_TRACE(std::string(field.Key));
        // FieldDescription() indexes the table by the enumerator.
        EXPECT_EQ(static_cast<size_t>(field.Field), i);
        // The addresses are compared, so a lookup that returned an equal copy of the row would
        // fail.
        EXPECT_EQ(&FieldDescription(field.Field), &field);
        EXPECT_EQ(FieldWithKey(field.Key), &field);
        EXPECT_TRUE(MemberSuitsKind(field));
        // insert gives false in second when the text is already there, which is how a duplicate
        // shows.
        EXPECT_TRUE(keys.insert(std::string(field.Key)).second);
        EXPECT_TRUE(labels.insert(std::string(field.Label)).second);
        EXPECT_TRUE(controls.insert(std::string(field.Control)).second);
        EXPECT_FALSE(field.Name.empty());
        // The pass phrase is never taken from the command line; every other field is.
        EXPECT_EQ(field.Option.empty(), field.Secret);
        // The secret field's empty option stays out of the set, which holds real options only.
        if (!field.Secret) {
            EXPECT_TRUE(options.insert(std::string(field.Option)).second);
            EXPECT_EQ(field.OptionHelp.substr(0, field.Option.size()), field.Option);
        }
    }
    EXPECT_EQ(FieldWithKey("mac"), nullptr);
}

// Two rows on one member, or a comparison that looks elsewhere, would show as
// a copy that changes another field too.
TEST(ConfigurationFieldsTest, CopyingAFieldChangesThatFieldAlone) {
    const TRecord source{.Ssid = "Lab",
                         .Password = "secret-pass",
                         .Security = 5,
                         .Dhcp = true,
                         .Ip = {10, 0, 0, 1},
                         .Mask = {255, 0, 0, 0},
                         .Mac = {1, 2, 3, 4, 5, 6}};
    const TRecord blank;
    for (const TFieldDescription& field : kConfigurationFields) {
        SCOPED_TRACE(std::string(field.Key));
        TRecord target = blank;
        // This needs source to differ from a blank record in each field; a new field must get a
        // value other than its default above.
        EXPECT_FALSE(SameFieldValue(field.Field, source, target));
        CopyFieldValue(field.Field, source, target);
        EXPECT_TRUE(SameFieldValue(field.Field, source, target));
        std::vector<TConfigurationField> others;
        // Collected in table order, since DifferingFields returns its fields in that order and the
        // vectors are compared element by element.
        for (const TFieldDescription& other : kConfigurationFields)
            if (other.Field != field.Field)
                others.push_back(other.Field);
        EXPECT_EQ(DifferingFields(source, target), others);
        EXPECT_EQ(target.Mac, blank.Mac);
    }
}

}  // namespace
