// A stand-in for the interface that drives the real engine task: it starts
// the task, puts keys and internal codes into the mailbox, resumes the
// engine until it waits, and serves and records the requests it leaves.
//
//   UiDouble ui;
//   ui.Start();                 // runs the start-up to the first key wait
//   ui.TypeLine("N 10");        // each character, then Enter
//   ui.Requests();              // what the engine asked for meanwhile
//   ui.ScreenRow(row);          // text of one text-screen row
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RecordedRequest {
    uint16_t code;
    uintptr_t a1, a2, a3, a4, a5;
    std::string text;   // the MessageBuffer text of an error box (request 11)
};

class UiDouble {
public:
    UiDouble();
    ~UiDouble();

    // Starts a fresh engine task with the option text and resumes it until it
    // waits for its first key.
    void Start(const char* options = "");

    // Resumes until the engine waits for a key or has parked (at most
    // maxResumes times); returns the number of resumes.
    int RunUntilKeyWait(int maxResumes = 10000);
    void ResumeOnce();

    void TypeChar(int c);
    void TypeLine(const std::string& line);   // the characters, then Enter
    void SendKeyCode(uint16_t keyCode, uint16_t modifiers = 0);
    void Quit();   // the quit code until parked

    bool IsParked() const;
    bool IsWaitingForKey() const;

    const std::vector<RecordedRequest>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }
    int CountRequests(uint16_t code) const;
    // Texts of the kind-2 and kind-6 messages the status bar took.
    const std::vector<std::string>& StatusTexts() const { return statusTexts_; }

    // Answers a request before it is cleared (e.g. writes UiRequestArgs).
    std::function<void(const RecordedRequest&)> onRequest;
    // Runs before every resume (e.g. puts a key into the mailbox while a
    // long command runs).
    std::function<void()> beforeResume;

    // Text of one row of the text screen, trailing blanks removed.
    static std::string ScreenRow(unsigned row);
    // Every row of the command area joined by '\n'.
    static std::string CommandAreaText();

    // The test clock (installed for the double's lifetime). While it runs,
    // each reading is a millisecond after the one before, so that code
    // polling for a key or a moment gets on.
    static void AdvanceTime(uint32_t ms);
    static uint32_t Now();
    static void RunClock(bool running);

private:
    void ServeRequest();
    void TakeStatusMessage();

    std::vector<RecordedRequest> requests_;
    std::vector<std::string> statusTexts_;
};
