#include "app/shell/frm_add_server.h"

#include "app/shell/frm_main.h"
#include "app/shell/frm_options.h"

namespace campanor {

using forms::Forms;

FrmAddServer::FrmAddServer() : Form("FrmAddServer") {
    SetCaption("Add CDDB Server");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    Move(0, 0, 4800, 2460);

    Label1.SetCaption("Defaults servers:");
    Label1.Move(120, 180, 1560, 255);
    ComboDef.SetComboStyle(forms::ComboBox::DropdownList);
    for (const char* host : kDefaultCDDBServers) ComboDef.AddItem(host);
    ComboDef.Move(1740, 120, 2820, 315);
    Label2.SetCaption("Server:");
    Label2.Move(120, 600, 1560, 255);
    TxtServer.Move(1740, 540, 2820, 315);
    Label3.SetCaption("CGI:");
    Label3.Move(120, 990, 1560, 255);
    TxtCGI.Move(1740, 930, 2820, 315);
    Label4.SetCaption("Port:");
    Label4.Move(120, 1380, 1560, 255);
    TxtPort.Move(1740, 1320, 975, 315);
    Command1.SetCaption("Add Server");
    Command1.SetDefault(true);
    Command1.Move(3240, 1500, 1320, 375);

    ComboDef.Click = [this] { ComboDef_Click(); };
    Command1.Click = [this] { Command1_Click(); };
}

void FrmAddServer::ComboDef_Click() {
    int entry = ComboDef.ListIndex();
    if (entry < 0) return;
    TxtServer.SetText(ComboDef.List(entry));
    TxtCGI.SetText(kDefaultCDDBCgi);
    TxtPort.SetText("80");
}

// Adds the server marked for use (an address already listed adds nothing),
// shows the list again and closes.
void FrmAddServer::Command1_Click() {
    Main().AddCDDBServer(TxtServer.Text(), TxtCGI.Text(), WholeNumberOf(TxtPort.Text()).value_or(0), true);
    Forms::Get<FrmOptions>().UpdateCDDBServerList();
    Forms::Unload<FrmAddServer>();
}

}  // namespace campanor
