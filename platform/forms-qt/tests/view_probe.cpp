// A program with one window, for tests of how programs start the view: it
// shows its window, names the platform it runs on and ends.
#include <QGuiApplication>

#include <cstdio>

#include "platform/forms-qt/view.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/msg/loop.h"

namespace {

class FrmProbe : public forms::Form {
public:
    FrmProbe() : forms::Form("FrmProbe") { Label1.SetCaption("Probe"); }
    forms::Label Label1{this, "Label1"};
};

}  // namespace

int main(int argc, char** argv) {
    forms_qt::InstallQtView(argc, argv);
    auto& form = forms::Forms::Get<FrmProbe>();
    form.Show();
    msg::DoEvents();
    std::printf("platform %s\n", QGuiApplication::platformName().toStdString().c_str());
    forms::Forms::UnloadAll();
    return 0;
}
