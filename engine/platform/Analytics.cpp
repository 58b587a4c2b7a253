// Progression events: the JSON-lines sink in the data folder and the recording fake.
#include "engine/platform/Analytics.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/System.h"

namespace engine {

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    }
    return "?";
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (out_ != nullptr) {
        std::fclose(out_);
    }
}

void JsonLinesAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view name) {
    ProgressionEvent event{std::string(name), status, System::Now()};
    if (!file_.empty()) {
        const nlohmann::json line = {
            {"name", event.name}, {"status", ToString(status)}, {"time", event.time}};
        // A name that is not valid UTF-8 is written with replacement characters rather than dropped.
        std::string error;
        const bool written =
            Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error);
        if (!written && !failing_) {
            log::Error("Analytics: cannot write to '" + file_.string() + "'" +
                       (error.empty() ? "" : ": " + error));
        }
        failing_ = !written;
    }
    events_.push_back(std::move(event));
}

bool JsonLinesAnalytics::Append(const std::string& line, std::string& error) {
    if (out_ == nullptr) {
        std::error_code ec;
        if (file_.has_parent_path()) {
            std::filesystem::create_directories(file_.parent_path(), ec);
        }
        // Never through a link: a planted one must not get lines appended to an outside file.
        const int fd = datafiles::OpenOwn(file_, O_WRONLY | O_APPEND | O_CREAT, error);
        if (fd < 0) {
            return false;
        }
        out_ = ::fdopen(fd, "ab");
        if (out_ == nullptr) {
            ::close(fd);
            return false;
        }
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), out_) == line.size() && std::fflush(out_) == 0;
    if (!ok) {
        std::fclose(out_); // opened again for the next event
        out_ = nullptr;
    }
    return ok;
}

} // namespace engine
