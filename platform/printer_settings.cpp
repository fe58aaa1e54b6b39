#include "platform/printer_settings.h"

#include <cstdlib>

#include "platform/drive_map.h"

namespace platform {

namespace {

// An environment variable; empty when unset.
std::string environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

std::size_t device_index(std::string_view device) {
    for (std::size_t i = 0; i < PrinterSettings::kDevices.size(); ++i)
        if (PrinterSettings::kDevices[i] == device) return i;
    return PrinterSettings::kDevices.size();
}

}  // namespace

PaperSize paper_size_of(std::string_view setting) {
    return to_upper_ascii(setting) == "A4" ? PaperSize::kA4 : PaperSize::kLetter;
}

DeviceRoute DeviceRoute::of_setting(std::string_view setting) {
    using enum Kind;
    if (to_upper_ascii(setting.substr(0, 4)) == "PDF:") {
        const std::string_view rest = setting.substr(4);
        if (rest.starts_with('|')) return {kPdfToCommand, std::string(rest.substr(1))};
        return {kPdf, std::string(rest)};
    }
    if (setting.starts_with('|')) return {kCommand, std::string(setting.substr(1))};
    if (!setting.empty()) return {kFile, std::string(setting)};
    return {};
}

PrinterSettings PrinterSettings::from_environment() {
    PrinterSettings settings;
    for (std::string_view device : kDevices)
        settings.set_route(device, environment("KORVALDEN_" + std::string(device)));
    settings.set_pdf(environment("KORVALDEN_PDF"));
    settings.paper = paper_size_of(environment("KORVALDEN_PDF_PAPER"));
    if (std::string tmp = environment("TMPDIR"); !tmp.empty())
        settings.temporary_folder = std::move(tmp);
    return settings;
}

const DeviceRoute& PrinterSettings::route(std::string_view device) const {
    static const DeviceRoute machine_file;
    const std::size_t i = device_index(device);
    return i < routes.size() ? routes[i] : machine_file;
}

void PrinterSettings::set_route(std::string_view device, std::string_view setting) {
    if (const std::size_t i = device_index(device); i < routes.size())
        routes[i] = DeviceRoute::of_setting(setting);
}

void PrinterSettings::set_pdf(std::string_view setting) {
    pdf_off = to_upper_ascii(setting) == "OFF";
    pdf_folder = pdf_off ? std::string() : std::string(setting);
}

std::string PrinterSettings::pdf_folder_on(const std::string& machine) const {
    if (pdf_off) return {};
    if (!pdf_folder.empty()) return pdf_folder;
    return machine.empty() ? std::string() : machine + "/PDF";
}

}  // namespace platform
