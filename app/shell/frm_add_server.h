// The small window that adds a CDDB server to the settings window's list,
// typed in or taken from the two public servers the CD reader knows.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace campanor {

// The host names of the two public CDDB servers the CD reader reports as its
// built-in servers, and the query script path they share.
inline constexpr const char* kDefaultCDDBServers[] = {"gnudb.gnudb.org", "freedb.dbpoweramp.com"};
inline constexpr const char* kDefaultCDDBCgi = "/~cddb/cddb.cgi";

class FrmAddServer : public forms::Form {
public:
    FrmAddServer();

    forms::Label Label1{this, "Label1"};
    forms::ComboBox ComboDef{this, "ComboDef"};
    forms::Label Label2{this, "Label2"};
    forms::TextBox TxtServer{this, "TxtServer"};
    forms::Label Label3{this, "Label3"};
    forms::TextBox TxtCGI{this, "TxtCGI"};
    forms::Label Label4{this, "Label4"};
    forms::TextBox TxtPort{this, "TxtPort"};
    forms::CommandButton Command1{this, "Command1"};

    void ComboDef_Click();
    void Command1_Click();
};

}  // namespace campanor
