/*
 * Turns device entries, loaded configurations, module outcomes and whole-run errors into JSON
 * values for the caller to format and print. The shapes nest: a list of outcomes is built from
 * single outcomes, which embed a device object and, when one was loaded, a configuration, and the
 * export document is a configuration with a version added. Field members come from a walk over
 * kConfigurationFields, so a new row there shows up in the output without a change here, provided
 * its kind is one the switch handles. Nothing is kept between calls.
 */
#include "cli/CliJson.h"

#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"
#include "device/ConfigurationFields.h"
#include "device/DeviceText.h"
#include "text/Conversions.h"

namespace {

// Failed leaves the switch and shares the last return with a value outside the enumeration, so a
// string comes back in each case; with no default, a compiler can warn when TModuleResult gains a
// name.
const char* ResultName(TModuleResult result) {
    switch (result) {
        case TModuleResult::Loaded:
            return "loaded";
        case TModuleResult::Verified:
            return "verified";
        case TModuleResult::Saved:
            return "saved";
        case TModuleResult::Mismatch:
            return "mismatch";
        case TModuleResult::Unverified:
            return "unverified";
        case TModuleResult::Unacknowledged:
            return "unacknowledged";
        case TModuleResult::Busy:
            return "busy";
        case TModuleResult::Unknown:
            return "unknown";
        case TModuleResult::Failed:
            break;
    }
    return "failed";
}

}  // namespace

TJson DeviceJson(const TDeviceEntry& entry) {
    TJson device = TJson::object();
    device["index"] = entry.Index;
    device["vendor"] = entry.VendorName;
    device["product"] = entry.ProductName;
    device["vidPid"] = VidPidText(entry.VendorID, entry.ProductID);
    device["serialNumber"] = entry.SerialNumber;
    device["path"] = entry.Path;
    device["module"] = entry.IsModule;
    device["access"] = AccessName(entry.Access);
    device["vendorId"] = entry.VendorID;
    device["productId"] = entry.ProductID;
    return device;
}

TJson ConfigurationJson(const TZorvanWifiConfiguration& configuration, bool withPassword,
                        const TCodePage& codePage) {
    TJson json = TJson::object();
    for (const TFieldDescription& field : kConfigurationFields) {
        const std::string key(field.Key);
        switch (field.Kind) {
            case TFieldKind::Text: {
                const std::string& text = FieldValue<std::string>(configuration, field);
                // The Set member tells an empty pass phrase from a stored one even when the text
                // is withheld; the break below then leaves the switch, not the loop, so the later
                // fields still follow.
                if (field.Secret) {
                    json[key + "Set"] = !text.empty();
                    if (!withPassword)
                        break;
                }
                json[key] = codePage.ToUtf8(text);
                break;
            }
            case TFieldKind::Security: {
                const uint8_t code = FieldValue<uint8_t>(configuration, field);
                json[key] = code;
                const std::string mode = SecurityModeText(code);
                // A code without a mode text gives null instead of an empty string, while the
                // number above keeps the code as the module holds it.
                json[key + "Name"] = mode.empty() ? TJson(nullptr) : TJson(mode);
                break;
            }
            case TFieldKind::Switch:
                json[key] = FieldValue<bool>(configuration, field);
                break;
            case TFieldKind::Address:
                json[key] = IpToText(FieldValue<TIpOctets>(configuration, field));
                break;
        }
    }
    json["mac"] = MacToText(configuration.Mac, kMacSeparator);
    json["codePage"] = codePage.Number();
    return json;
}

TJson ExportJson(const TZorvanWifiConfiguration& configuration, const TCodePage& codePage) {
    // False is fixed here: the exported document can say passwordSet but never carries the pass
    // phrase.
    TJson json = ConfigurationJson(configuration, false, codePage);
    json["formatVersion"] = kExportFormatVersion;
    return json;
}

TJson DeviceListJson(const std::vector<const TDeviceEntry*>& devices) {
    TJson list = TJson::array();
    for (const TDeviceEntry* entry : devices)
        list.push_back(DeviceJson(*entry));
    TJson json = TJson::object();
    json["devices"] = std::move(list);
    return json;
}

TJson OutcomeJson(const TModuleOutcome& outcome, bool withFields, bool withPassword,
                  const TCodePage& codePage) {
    TJson module = TJson::object();
    module["device"] = DeviceJson(*outcome.Device);
    module["result"] = ResultName(outcome.Result);
    module["message"] = outcome.Message;
    // With withFields the member is present whether or not any field differs.
    if (withFields)
        module["differingFields"] = outcome.DifferingFields;
    if (outcome.Configuration)
        module["configuration"] = ConfigurationJson(*outcome.Configuration, withPassword, codePage);
    return module;
}

TJson OutcomesJson(const std::vector<TModuleOutcome>& outcomes, bool withFields, bool withPassword,
                   const TCodePage& codePage) {
    TJson modules = TJson::array();
    for (const TModuleOutcome& outcome : outcomes)
        modules.push_back(OutcomeJson(outcome, withFields, withPassword, codePage));
    TJson json = TJson::object();
    json["modules"] = std::move(modules);
    return json;
}

TJson ErrorJson(int exitStatus, const std::string& message) {
    TJson error = TJson::object();
    error["exitStatus"] = exitStatus;
    error["message"] = message;
    TJson json = TJson::object();
    json["error"] = std::move(error);
    return json;
}
