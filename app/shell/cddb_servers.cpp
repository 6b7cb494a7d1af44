// The CDDB server list: servers enter it here, from the CD reader's list of
// built-in servers (unmarked) and from the add-server window (marked for use).
#include "app/shell/frm_main.h"
#include "app/shell/frm_options.h"
#include "app/shell/settings.h"

namespace campanor {

void FrmMain::AddCDDBServer(const std::string& Server, const std::string& CGI, int32_t Port, bool Selected) {
    // The address is the key, compared exactly: a listed server stays as it is.
    for (long i = 1; i <= g_cddbServers.Count(); ++i)
        if (g_cddbServers(i).Address == Server) return;
    auto server = std::make_unique<CDDBServerItem>();
    server->Address = Server;
    server->CGI = CGI;
    server->Port = Port;
    server->SelectedForUse = Selected;
    g_cddbServers.Add(std::move(server));
    // Asking whether the settings window is on screen creates it, hidden.
    if (forms::Forms::Get<FrmOptions>().Visible()) forms::Forms::Get<FrmOptions>().UpdateCDDBServerList();
}

}  // namespace campanor
