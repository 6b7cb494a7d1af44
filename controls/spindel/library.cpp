// The Spindel control library: one creatable class, SpindelObj, with the four
// entry points of every control library.
#include "controls/common/registration.h"
#include "controls/spindel/spindel_interface.h"
#include "controls/spindel/spindel_obj.h"

namespace {

com::Module& SpindelModule() {
    static const controls::DeviceControlRegistration registration{
        "Spindel",
        "SpindelObj",
        controls::spindel::kClsid,
        controls::spindel::kTypeLibrary,
        "Spindel CD Reader Control",
        101,
        &controls::CreateDeviceControl<controls::spindel::SpindelObj>};
    static com::Module module({controls::ClassInfoOf(registration)},
                              {controls::TypeLibraryKeyOf(registration)});
    return module;
}

}  // namespace

TK_COM_LIBRARY_ENTRY_POINTS(SpindelModule)
