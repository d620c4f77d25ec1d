#pragma once
// Printer queues of the print system (CUPS), without a window system: what a queue's paper and
// printable area are, and handing it a PDF document as one job.

#include <cstdint>
#include <string>
#include <vector>

#include "output/PrintPdf.h"
#include "output/PrintPlan.h"

namespace vt {

struct PrinterQueue {
    std::string name;
    std::string media;      // the name of its default paper ("iso_a4_210x297mm"); may be empty
    PaperArea paper;        // that paper
    PrintMetrics metrics;   // its printable area and resolution; the screen's values are the caller's
    bool accepting = true;  // false when the queue refuses new jobs
};

// The queue of that name, or the default queue for an empty name; false when there is none (why
// then says so when the print system itself could not be loaded).
bool FindPrinterQueue(const std::string& name, PrinterQueue& queue, std::string* why = nullptr);

// Sends the document to the queue as one job on the paper named (the queue's own when empty); the
// job's number, or 0 with the reason in error.
int SubmitPdf(const std::string& queue, const std::string& media, const std::string& title,
              const std::vector<uint8_t>& pdf, std::string& error);

// The number of the newest job of that title the queue knows of (finished ones too) sent by this
// user; 0 when there is none or the queue cannot be asked, -1 when the print system is missing.
int NewestJob(const std::string& queue, const std::string& title);

}  // namespace vt
