// Analytics SDK interface (progression events), the JSON-lines local sink and a test fake.
//
// Contract. An AnalyticsService takes progression events (a status and the event name) on the main
// thread and keeps every event of the run in memory, oldest first, for the sim snapshot. The time of
// an event is System::Now() when it was added.
// JsonLinesAnalytics also appends each event to its file as one line
//   {"name":"Clear","status":"Complete","time":1700000000}
// flushed before AddProgressionEvent returns; an empty file name keeps the events in memory only.
// A file that cannot be written, or that is a link or not a regular file (never written through), is
// reported once in the error log (again after it recovers).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

std::string_view ToString(ProgressionStatus status);

struct ProgressionEvent {
    std::string name;
    ProgressionStatus status;
    int64_t time;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
    virtual const std::vector<ProgressionEvent>& Events() const = 0;
};

class JsonLinesAnalytics : public AnalyticsService {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    const std::filesystem::path& File() const { return file_; }
    void Initialize() override {}
    void AddProgressionEvent(ProgressionStatus status, std::string_view name) override;
    const std::vector<ProgressionEvent>& Events() const override { return events_; }

private:
    bool Append(const std::string& line, std::string& error);

    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool failing_ = false;
    std::vector<ProgressionEvent> events_;
};

} // namespace engine
