/*
 * Worker threads keep the labels of modules being written in a multiset under one mutex, while a
 * closing thread waits for the run's end or a timeout. One condition variable serves both
 * directions: Finish wakes the waiters, and each waiter that leaves wakes Finish, which returns
 * when m_waiting is back to 0.
 */
#include "cli/RunProgress.h"

void TRunProgress::BeginWriting(const std::string& label) {
    const std::lock_guard lock(m_mutex);
    m_writing.insert(label);
}

void TRunProgress::EndWriting(const std::string& label) {
    const std::lock_guard lock(m_mutex);
    // Erasing through the iterator removes one entry; erasing by value would drop both of two
    // modules that share a label.
    const auto entry = m_writing.find(label);
    if (entry != m_writing.end())
        m_writing.erase(entry);
}

void TRunProgress::Finish() {
    std::unique_lock lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_waiting == 0; });
}

std::vector<std::string> TRunProgress::WaitForFinish(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    const bool finished = m_changed.wait_for(lock, timeout, [this] { return m_finished; });
    --m_waiting;
    m_changed.notify_all();
    if (finished)
        return {};
    return {m_writing.begin(), m_writing.end()};
}

std::string UnfinishedMessage(const std::vector<std::string>& labels) {
    std::string joined;
    for (const std::string& label : labels)
        joined += (joined.empty() ? "" : ", ") + label;
    return "the program had to end while writing " + joined + ": the settings of " +
           (labels.size() == 1 ? "this module" : "these modules") + " may be partly saved; write " +
           (labels.size() == 1 ? "it" : "them") + " again";
}
