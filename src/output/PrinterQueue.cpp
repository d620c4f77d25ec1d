#include "output/PrinterQueue.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/SharedLibrary.h"

namespace vt {

namespace {

// CUPS is opened when a printer is first looked for (see base/SharedLibrary.h).
// clang-format off
#define VT_CUPS_FUNCTIONS(X) \
    X(cupsAddOption) X(cupsCancelDestJob) X(cupsConnectDest) X(cupsCopyDestInfo) \
    X(cupsCreateDestJob) X(cupsFindDestDefault) X(cupsFinishDestDocument) X(cupsFreeDestInfo) \
    X(cupsFreeDests) X(cupsFreeJobs) X(cupsFreeOptions) X(cupsGetDestMediaByIndex) \
    X(cupsGetDestMediaByName) X(cupsGetDestMediaCount) X(cupsGetDestMediaDefault) X(cupsGetJobs2) \
    X(cupsGetNamedDest) X(cupsGetOption) X(cupsLastErrorString) X(cupsStartDestDocument) \
    X(cupsWriteRequestData) X(httpClose) X(ippGetResolution) X(ippGetString) X(pwgMediaForPWG)
// clang-format on
VT_LIBRARY_API(Cups, VT_CUPS_SONAME, VT_CUPS_FUNCTIONS)

struct DestDeleter {
    void operator()(cups_dest_t* d) const { Cups().cupsFreeDests(1, d); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* i) const { Cups().cupsFreeDestInfo(i); }
};
struct HttpDeleter {
    void operator()(http_t* h) const { Cups().httpClose(h); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;
using Info = std::unique_ptr<cups_dinfo_t, InfoDeleter>;
using Http = std::unique_ptr<http_t, HttpDeleter>;

Dest NamedDest(const std::string& name) {
    return Dest(Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
}

Http Connect(cups_dest_t* dest) {
    return Http(
        Cups().cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, 10000, nullptr, nullptr, 0, nullptr, nullptr));
}

// The queue's entry for the paper named. The name carries the paper's size, which the entry must
// have: asked by name, a paper the queue lists under a "custom_" name (A5 of a PPD) answers with
// its largest custom size instead, and then the list is searched for that size.
bool FindMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* name, cups_size_t& size) {
    const pwg_media_t* named = Cups().pwgMediaForPWG(name);
    if (!named) return Cups().cupsGetDestMediaByName(http, dest, info, name, 0, &size);
    const int width = named->width, length = named->length;
    constexpr int kSlack = 100;  // a millimetre: the lists round their sizes from points
    const auto fits = [&](const cups_size_t& s) {
        return std::abs(s.width - width) <= kSlack && std::abs(s.length - length) <= kSlack;
    };
    if (Cups().cupsGetDestMediaByName(http, dest, info, name, 0, &size) && fits(size)) return true;
    const int count = Cups().cupsGetDestMediaCount(http, dest, info, 0);
    for (int i = 0; i < count; ++i)
        if (Cups().cupsGetDestMediaByIndex(http, dest, info, i, 0, &size) && fits(size)) return true;
    return false;
}

constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// What a queue that does not say prints at.
constexpr int kUsualDpi = 300;

}  // namespace

bool FindPrinterQueue(const std::string& name, PrinterQueue& queue, std::string* why) {
    std::string error;
    if (!LoadCups(error)) {
        if (why) *why = error;
        return false;
    }
    const Dest dest = NamedDest(name);
    if (!dest) return false;
    queue = PrinterQueue{};
    queue.name = dest->name;
    const char* accepting =
        Cups().cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    queue.accepting = !accepting || std::string_view(accepting) != "false";
    const Http http = Connect(dest.get());
    const Info info(http ? Cups().cupsCopyDestInfo(http.get(), dest.get()) : nullptr);
    // The queue's "media" default names its paper; asking for "the default size" directly can
    // answer with another one (letter for an A4 queue).
    cups_size_t size{};
    bool known = false;
    if (info) {
        if (ipp_attribute_t* media =
                Cups().cupsFindDestDefault(http.get(), dest.get(), info.get(), CUPS_MEDIA)) {
            const char* named = Cups().ippGetString(media, 0, nullptr);
            known = named && FindMedia(http.get(), dest.get(), info.get(), named, size);
        }
        if (!known) known = Cups().cupsGetDestMediaDefault(http.get(), dest.get(), info.get(), 0, &size);
    }
    if (known && size.width > 0 && size.length > 0) {
        queue.media = size.media;
        queue.paper.width = size.width * kPointsPerHundredthMm;
        queue.paper.height = size.length * kPointsPerHundredthMm;
        queue.paper.left = size.left * kPointsPerHundredthMm;
        queue.paper.top = size.top * kPointsPerHundredthMm;
        queue.metrics.widthMm = (size.width - size.left - size.right) / 100;
        queue.metrics.heightMm = (size.length - size.top - size.bottom) / 100;
    } else {
        queue.metrics.widthMm = 210;
        queue.metrics.heightMm = 297;
    }
    int dpiX = kUsualDpi, dpiY = kUsualDpi;
    if (info) {
        if (ipp_attribute_t* r =
                Cups().cupsFindDestDefault(http.get(), dest.get(), info.get(), "printer-resolution")) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int y = 0;
            const int x = Cups().ippGetResolution(r, 0, &y, &units);
            if (x > 0 && y > 0) {
                dpiX = units == IPP_RES_PER_CM ? int(x * 2.54 + 0.5) : x;
                dpiY = units == IPP_RES_PER_CM ? int(y * 2.54 + 0.5) : y;
            }
        }
    }
    queue.metrics.printerDpiX = dpiX;
    queue.metrics.printerDpiY = dpiY;
    return true;
}

int SubmitPdf(const std::string& queue, const std::string& media, const std::string& title,
              const std::vector<uint8_t>& pdf, std::string& error) {
    if (!LoadCups(error)) return 0;
    const Dest dest = NamedDest(queue);
    const Http http = dest ? Connect(dest.get()) : nullptr;
    const Info info(http ? Cups().cupsCopyDestInfo(http.get(), dest.get()) : nullptr);
    if (!info) {
        error = Cups().cupsLastErrorString();
        return 0;
    }
    // The paper the pages were laid out for, so that the queue prints them as they are.
    cups_option_t* options = nullptr;
    int optionCount = 0;
    if (!media.empty()) optionCount = Cups().cupsAddOption(CUPS_MEDIA, media.c_str(), optionCount, &options);
    int job = 0;
    const ipp_status_t created = Cups().cupsCreateDestJob(http.get(), dest.get(), info.get(), &job,
                                                          title.c_str(), optionCount, options);
    Cups().cupsFreeOptions(optionCount, options);
    if (created != IPP_STATUS_OK || job <= 0) {
        error = Cups().cupsLastErrorString();
        return 0;
    }
    const bool sent = Cups().cupsStartDestDocument(http.get(), dest.get(), info.get(), job, title.c_str(),
                                                   CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
                      Cups().cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(pdf.data()),
                                                  pdf.size()) == HTTP_STATUS_CONTINUE;
    // The document is closed either way, so the queue does not wait for the rest of it.
    const bool finished = Cups().cupsFinishDestDocument(http.get(), dest.get(), info.get()) == IPP_STATUS_OK;
    if (!sent || !finished) {
        error = Cups().cupsLastErrorString();
        Cups().cupsCancelDestJob(http.get(), dest.get(), job);
        return 0;
    }
    return job;
}

int NewestJob(const std::string& queue, const std::string& title) {
    std::string error;
    if (!LoadCups(error)) return -1;
    cups_job_t* jobs = nullptr;
    // A queue that cannot be asked (gone, say) has no job to show.
    const int count = Cups().cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].title && title == jobs[i].title) newest = std::max(newest, jobs[i].id);
    if (count > 0) Cups().cupsFreeJobs(count, jobs);
    return newest;
}

}  // namespace vt
