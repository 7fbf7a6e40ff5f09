/*
 * Appends analytics events as JSON lines to a local file and posts the unsent part in batches once
 * the player has agreed. The event methods all pass through Append, while Tick, called each frame,
 * moves the upload along. Two byte counts tie the halves together: m_size is the file's length and
 * m_sent how much of its start has been delivered. Trimming shifts both, so it waits while an
 * upload is running.
 */
#include "game/ads/JsonlAnalytics.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AnalyticsLines.h"
#include "game/data/Clock.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
JsonlAnalytics* s_active = nullptr;

// A file that is missing or cannot be opened reads as empty text, which the constructor takes as
// nothing sent yet.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path SentPath(const fs::path& file) {
    return fs::path(file.string() + ".sent");
}
}  // namespace

JsonlAnalytics* JsonlAnalytics::Active() {
    return s_active;
}

JsonlAnalytics::JsonlAnalytics(Options options) : m_options(std::move(options)) {
    if (m_options.file.empty()) m_options.file = DataDirectory() / kFileName;
    std::error_code ec;
    m_size = fs::exists(m_options.file, ec) ? size_t(fs::file_size(m_options.file, ec)) : 0;
    if (ec) m_size = 0;
    const std::string sent = ReadAll(SentPath(m_options.file));
    // Held to the file's length, as the two files can disagree: a stored 5000 beside a file of
    // 1200 bytes counts as 1200. Text that is not a number counts as 0.
    m_sent = std::min<size_t>(sent.empty() ? 0 : std::strtoull(sent.c_str(), nullptr, 10), m_size);
    m_out = std::fopen(m_options.file.c_str(), "ab");
    if (!m_out)
        Debug::LogWarning("Analytics: cannot write " + m_options.file.string() + "; events are dropped");
    m_nextUpload = m_options.firstUploadAfter;
    m_http = std::make_unique<HttpClient>();
    s_active = this;
}

JsonlAnalytics::~JsonlAnalytics() {
    // A service created later may have taken the slot, and its entry must stay.
    if (s_active == this) s_active = nullptr;
    m_http.reset();  // an upload in flight is dropped; its lines stay unsent
    if (m_out) std::fclose(m_out);
}

// Adds the time as the last field and writes the line. Line breaks inside texts are escaped by the
// dump, and invalid UTF-8 is replaced instead of throwing.
void JsonlAnalytics::Append(nlohmann::ordered_json line) {
    line["time"] = ToRoundTripText(Clock::Now());
    // Texts come from game code and may hold anything; a line must stay one valid line.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    if (!m_out) return;
    std::fwrite(text.data(), 1, text.size(), m_out);
    // Trimming and uploading read the file through streams of their own, so the line must have
    // left this buffer first.
    std::fflush(m_out);
    m_size += text.size();
    TrimIfOver();
}

void JsonlAnalytics::TrimIfOver() {
    if (m_size <= m_options.maxBytes || m_uploading) return;  // an upload in flight trims when it ends
    std::string all = ReadAll(m_options.file);
    // Keep the newer half, from the start of a line.
    size_t cut = all.size() - std::min(all.size(), m_options.maxBytes / 2);
    // Starting one byte early keeps a cut that already falls on a line start. With a cap of 1000
    // and 1010 bytes, the cut is 510 and the search begins at 509; a line break at 540 moves the
    // cut to 541, leaving 469 bytes.
    cut = all.find('\n', cut == 0 ? 0 : cut - 1);
    cut = cut == std::string::npos ? all.size() : cut + 1;
    // The kept part goes to a second file first, so a failed write leaves the events untouched.
    const fs::path tmp = m_options.file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(all.data() + cut, std::streamsize(all.size() - cut));
        if (!out) {
            Debug::LogWarning("Analytics: cannot trim " + m_options.file.string());
            return;
        }
    }
    // The handle belongs to the old file and must not go on writing there after the rename. It is
    // opened again even if the rename failed, so that events continue in the old file.
    std::fclose(m_out);
    std::error_code ec;
    fs::rename(tmp, m_options.file, ec);
    m_out = std::fopen(m_options.file.c_str(), "ab");
    if (ec) {
        Debug::LogWarning("Analytics: cannot trim " + m_options.file.string() + ": " + ec.message());
        return;
    }
    m_size = all.size() - cut;
    // The sent mark moves with the cut: 700 sent and 541 cut leaves 159. If the cut passes the
    // mark, it becomes 0 and the unsent lines before the cut are lost.
    m_sent = m_sent > cut ? m_sent - cut : 0;
    StoreSent();
    Debug::Log("Analytics: the event file reached its cap; its older lines were dropped");
}

void JsonlAnalytics::StoreSent() {
    const fs::path path = SentPath(m_options.file), tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << m_sent;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
}

void JsonlAnalytics::LogEvent(std::string_view name, const Parameters& parameters) {
    Append(AnalyticsLines::Event(name, parameters));
}

void JsonlAnalytics::DesignEvent(std::string_view eventId) {
    Append(AnalyticsLines::Design(eventId));
}

void JsonlAnalytics::ProgressionEvent(Progression status, std::string_view progression1,
                                      std::string_view progression2, std::string_view progression3,
                                      std::optional<int> score) {
    Append(AnalyticsLines::Progression(status, progression1, progression2, progression3, score));
}

void JsonlAnalytics::AdEvent(std::string_view action, std::string_view type, std::string_view placement,
                             std::string_view text) {
    Append(AnalyticsLines::Ad(action, type, placement, text));
}

void JsonlAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json j;
    j["type"] = "property";
    j["name"] = std::string(name);
    j["value"] = std::string(value);
    Append(std::move(j));
}

// --- upload ----------------------------------------------------------------------------------------

bool JsonlAnalytics::ConsentAsked() {
    return PlayerPrefs::HasKey(kConsentKey);
}
bool JsonlAnalytics::ConsentGiven() {
    // Not asked yet reads as 0, the same as a refusal, so nothing is uploaded.
    return PlayerPrefs::GetInt(kConsentKey, 0) == 1;
}
void JsonlAnalytics::SetConsent(bool allowed) {
    PlayerPrefs::SetInt(kConsentKey, allowed ? 1 : 0);
    PlayerPrefs::Save();
}

void JsonlAnalytics::Tick(double now) {
    // Must run ahead of the checks below: it advances the request in flight, and without it
    // m_uploading would stay set and block further uploads.
    m_http->Poll();
    if (m_uploading || m_options.uploadUrl.empty() || m_sent >= m_size || now < m_nextUpload) return;
    if (!ConsentGiven()) return;
    StartUpload(now);
}

void JsonlAnalytics::StartUpload(double now) {
    std::ifstream in(m_options.file, std::ios::binary);
    in.seekg(std::streamoff(m_sent));
    std::string batch, line;
    size_t lines = 0;
    // The size is tested before a line is read, so a batch may pass 256 KiB by its last line, and
    // a single very long line still gets sent.
    while (lines < m_options.batchLines && batch.size() < (256u << 10) && std::getline(in, line)) {
        if (in.eof()) break;  // a line still being written has no newline yet
        batch += line;
        batch += '\n';
        ++lines;
    }
    if (batch.empty()) return;
    m_uploading = true;
    // Counted before the move empties the batch. Each line got its newline back, so this equals
    // the bytes taken from the file.
    const size_t bytes = batch.size();
    m_http->Post(m_options.uploadUrl, std::move(batch), "application/x-ndjson",
                 [this, bytes, now](const HttpResponse& r) {
                     m_uploading = false;
                     if (!r.ok()) {
                         Debug::Log("Analytics: upload failed (" +
                                    (r.error.empty() ? "status " + std::to_string(r.status) : r.error) +
                                    "); the events wait for the next try");
                         // Counted from the moment the upload began: started at 100 with a delay
                         // of 60, the next try is due at 160.
                         m_nextUpload = now + m_options.retryAfter;
                     } else {
                         m_sent = std::min(m_sent + bytes, m_size);
                         StoreSent();
                         m_nextUpload = now;  // the rest goes on the next frame
                     }
                     // Makes up for trimming held back during the upload, after the sent mark has
                     // moved, since the batch's byte count fits only the uncut file.
                     TrimIfOver();
                 });
}
