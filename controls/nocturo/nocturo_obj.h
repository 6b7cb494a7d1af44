// NocturoObj, the IR remote receiver control: a listener thread reads the text
// an infra-red receiver sends on a serial port and hands every chunk to the
// host's thread through the control's notification window, where it becomes
// MessageReceived. Besides that it keeps the port settings the host gives it
// and lists fixed tables of serial settings for the host's settings windows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/common/device_control.h"
#include "controls/common/notify_window.h"
#include "platform/serial/port.h"

namespace controls::nocturo {

// The port settings as the host gives them: handed to the line unchanged, but
// for the stop bits, where 1 means one stop bit and every other value two.
struct ReceiverSettings {
    std::string portName;
    int32_t baudRate = 19200;
    int32_t dataBits = 8;
    int32_t parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t stopBits = 1;
};

class NocturoObj : public DeviceControlBase<NocturoObj> {
public:
    NocturoObj();
    ~NocturoObj() override;

    static const com::DispatchTable<NocturoObj>& Members();

    // Makes the notification window on the calling thread when there is none and
    // starts one listener with a copy of the stored settings.
    void ListenOnSerialPort();
    // Closes the ports, destroys the notification window and waits until the
    // listeners have ended; see the .cpp for a call from inside an event handler.
    void StopListen();
    void PutSettings(ReceiverSettings settings) { settings_ = std::move(settings); }
    // The stored settings; an empty port name is first replaced, in the stored
    // state too, by "COM1".
    const ReceiverSettings& GetSettings();
    // Fires Listed once per row of the table, in order, before it returns.
    void List(int32_t listable);

private:
    struct Listener;

    void Listen(Listener& listener, const ReceiverSettings& settings);
    void ReadChunks(Listener& listener);
    void HandOver(Listener& listener, uint32_t code, std::string text);
    void EndListeners();
    void JoinEnded(bool all);
    static msg::LRESULT ReceiverNotifyCallback(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM code,
                                               msg::LPARAM lParam, void* user);

    ReceiverSettings settings_;
    NotifyWindow window_;
    // Listeners started and not yet joined; touched on the host's thread only.
    std::vector<std::unique_ptr<Listener>> listeners_;
    // How deep the host's thread is inside this control's own event handlers.
    int handlingDepth_ = 0;

    // One hand-over at a time: the listener holding this writes the payload and
    // waits for the host's thread to take it.
    std::mutex handOffMutex_;
    std::string lastReceivedText_;
    std::string lastErrorText_;

    std::mutex endMutex_;
    std::condition_variable ended_;
};

}  // namespace controls::nocturo
