#include "cli/CliJson.h"

#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"
#include "text/Conversions.h"

namespace {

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
        case TModuleResult::Failed:
            break;
    }
    return "failed";
}

}  // namespace

TJsonValue DeviceJson(const TDeviceEntry& entry) {
    TJsonValue device = TJsonValue::Object();
    device.Add("index", entry.Index);
    device.Add("vendor", entry.VendorName);
    device.Add("product", entry.ProductName);
    device.Add("vidPid", VidPidText(entry.VendorID, entry.ProductID));
    device.Add("serialNumber", entry.SerialNumber);
    device.Add("path", entry.Path);
    device.Add("module", entry.IsModule);
    device.Add("access", AccessName(entry.Access));
    return device;
}

TJsonValue ConfigurationJson(const TZorvanWifiConfiguration& configuration, bool withPassword) {
    TJsonValue json = TJsonValue::Object();
    json.Add("ssid", Latin1ToUtf8(configuration.Ssid));
    json.Add("passwordSet", !configuration.Password.empty());
    if (withPassword)
        json.Add("password", Latin1ToUtf8(configuration.Password));
    json.Add("security", static_cast<int>(configuration.Security));
    const std::string mode = SecurityModeText(configuration.Security);
    json.Add("securityName", mode.empty() ? TJsonValue(nullptr) : TJsonValue(mode));
    json.Add("dhcp", configuration.Dhcp);
    json.Add("ip", IpToText(configuration.Ip));
    json.Add("mask", IpToText(configuration.Mask));
    json.Add("mac", MacToText(configuration.Mac, kMacSeparator));
    return json;
}

TJsonValue DeviceListJson(const std::vector<const TDeviceEntry*>& devices) {
    TJsonValue list = TJsonValue::Array();
    for (const TDeviceEntry* entry : devices)
        list.Push(DeviceJson(*entry));
    TJsonValue json = TJsonValue::Object();
    json.Add("devices", std::move(list));
    return json;
}

TJsonValue OutcomesJson(const std::vector<TModuleOutcome>& outcomes, bool withFields,
                        bool withPassword) {
    TJsonValue modules = TJsonValue::Array();
    for (const TModuleOutcome& outcome : outcomes) {
        TJsonValue module = TJsonValue::Object();
        module.Add("device", DeviceJson(*outcome.Device));
        module.Add("result", ResultName(outcome.Result));
        module.Add("message", outcome.Message);
        if (withFields) {
            TJsonValue fields = TJsonValue::Array();
            for (const std::string& field : outcome.DifferingFields)
                fields.Push(field);
            module.Add("differingFields", std::move(fields));
        }
        if (outcome.Configuration)
            module.Add("configuration", ConfigurationJson(*outcome.Configuration, withPassword));
        modules.Push(std::move(module));
    }
    TJsonValue json = TJsonValue::Object();
    json.Add("modules", std::move(modules));
    return json;
}
