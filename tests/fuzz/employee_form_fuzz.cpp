// Fuzz target: an employee record into the employee form and back. Any 281 bytes drawn on the
// modify screen give each form field the record's field at its width, and the record made
// from the form is the record again, byte for byte in every field the form holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/emp_layout.h"
#include "common/kit.h"
#include "common/layout.h"
#include "main/emp_scr.h"
#include "platform/console_headless.h"
#include "platform/files.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.resize(common::emp::layout().length(), ' ');
    const common::Record record(common::emp::layout(), bytes);

    platform::HeadlessConsole console("FUZZ", platform::DateTime{}, "", [] { return -1; });
    platform::HostDisk disk{platform::DriveMap{}};
    common::CommonBlock block;
    common::Kit kit(console, disk, block, common::KitVariant::main_program());
    kit.choose_colours();
    common::FormEditor form = taly::draw_employee_screen(kit, taly::EmployeeScreenMode::kModify);
    taly::load_employee_form(form, record);
    for (int i = 1; i <= taly::kEmployeeFormFields; ++i) {
        require(form.value(i) == record.text(common::emp::field_of_form(i)));
        form.show_field(i);
    }
    const common::Record back = taly::employee_record_of_form(form);
    require(back.bytes().size() == bytes.size());
    for (int i = 1; i <= taly::kEmployeeFormFields; ++i) {
        const auto f = common::emp::field_of_form(i);
        require(back.text(f) == record.text(f));
    }
    return 0;
}
