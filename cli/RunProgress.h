#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// What a run has in hand, for a thread that decides when the process may
// end: a Windows console's close handler, after which the system ends the
// process as soon as the handler returns. A module's write takes well under
// a second (three exchanges of at most 200 ms; a stuck report write fails
// after 1 s), so the write in hand normally finishes in the handler's time;
// only more than 32 modules at once, some of them stuck, can run over.
// Thread-safe.
class TRunProgress {
public:
    // A worker starts, and is done, writing the module with this label.
    void BeginWriting(const std::string& label);
    void EndWriting(const std::string& label);

    // The run is over and its output is out. Returns once no thread is left
    // in WaitForFinish, so the object may be destroyed right after.
    void Finish();

    // Waits until Finish, for at most timeout. The labels of the modules
    // still being written when the time is up; none when the run finished.
    std::vector<std::string> WaitForFinish(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multiset<std::string> m_writing;
    int m_waiting = 0;
    bool m_finished = false;
};

// Says which modules were left half written when the process had to end.
std::string UnfinishedMessage(const std::vector<std::string>& labels);
