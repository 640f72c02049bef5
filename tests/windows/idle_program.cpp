// Waits a minute and ends: a stand-in, under another program's name, for a
// program that runs (the packet-capture check's tests start it as
// dumpcap.exe and end it again).
#include <chrono>
#include <thread>

int main() {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
