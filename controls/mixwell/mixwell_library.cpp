// The Mixwell control library: one creatable class, the sound card mixer control.
#include "controls/common/registration.h"
#include "controls/mixwell/sound_card_obj.h"

namespace {

com::Module& ThisModule() {
    static const controls::DeviceControlRegistration registration{
        "Mixwell", "SoundCardObj", controls::kSoundCardClsid, controls::kMixwellTypeLibrary,
        "Vornic Mixwell", 102, &controls::CreateDeviceControl<controls::SoundCardObj>};
    static com::Module module({controls::ClassInfoOf(registration)},
                              {controls::TypeLibraryKeyOf(registration)});
    return module;
}

}  // namespace

TK_COM_LIBRARY_ENTRY_POINTS(ThisModule)
