/*
 * Tests SendEMail against an in-process SMTP server on the loopback interface. SmtpSink listens on
 * a port chosen by the system and serves one connection after another on its own thread. Under a
 * mutex it records every line received and every completed message, which tests read after the
 * call returns. MailLog points the global log at a private file so tests can search what was
 * logged. Cases cover delivery to several recipients, requests refused before sending, an
 * unreachable server, and a logged dialogue that must keep the login out of the log.
 */
#include <orvane/CLog.h>
#include <orvane/EMail.h>

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// from and recipients keep the text after the command verb, angle brackets included; data holds
// each body line followed by "\n", without the closing dot.
struct Mail {
  std::string from;
  std::vector<std::string> recipients;
  std::string data;
};

// A small SMTP server on 127.0.0.1 that keeps what it receives. With a login
// required it offers AUTH PLAIN and takes any credentials.
class SmtpSink {
 public:
  // a{} leaves sin_port at 0, so bind lets the system pick a free port, which getsockname then
  // reads back into port_.
  explicit SmtpSink(bool offerLogin = false) : offerLogin_(offerLogin) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    ::listen(listener_, 4);
    // Started last, because the thread uses listener_ and offerLogin_ through this as soon as it
    // runs.
    thread_ = std::thread([this] { Serve(); });
  }
  // Shutting down the listening socket makes the blocked accept fail, so Serve returns and join
  // can finish; the descriptor is closed only after the thread is done with it.
  ~SmtpSink() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Returns a copy taken under the lock, so callers never share the vector with the serving
  // thread.
  std::vector<Mail> Mails() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mails_;
  }
  std::string Transcript() {
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
  }

 private:
  // Returns the next CRLF-terminated line without its CRLF and keeps any extra bytes in pending
  // for the next call. A bare LF does not end a line. Returns false when the peer closes or recv
  // fails before a full line arrives.
  static bool ReadLine(int s, std::string& pending, std::string& line) {
    for (;;) {
      const auto end = pending.find("\r\n");
      if (end != std::string::npos) {
        line = pending.substr(0, end);
        pending.erase(0, end + 2);
        return true;
      }
      char chunk[1024];
      const ssize_t n = ::recv(s, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      pending.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // MSG_NOSIGNAL turns a write to a closed client into an error return instead of a SIGPIPE that
  // would end the test process.
  static void Say(int s, const std::string& text) { ::send(s, text.data(), text.size(), MSG_NOSIGNAL); }

  // Clients are handled one at a time, and each MAIL FROM starts a fresh message.
  void Serve() {
    for (;;) {
      const int s = ::accept(listener_, nullptr, nullptr);
      if (s < 0) return;
      Say(s, "220 sink ready\r\n");
      std::string pending, line;
      Mail mail;
      while (ReadLine(s, pending, line)) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          transcript_ += line + "\n";
        }
        // rfind with position 0 is a prefix test.
        if (line.rfind("EHLO", 0) == 0) {
          // The multi-line reply marks continuation with "250-" and the last line with "250 ",
          // which is how the AUTH PLAIN offer is made.
          Say(s, offerLogin_ ? "250-sink\r\n250 AUTH PLAIN\r\n" : "250 sink\r\n");
        } else if (line == "AUTH PLAIN") {
          Say(s, "334 \r\n");  // the credentials come on the next line
          if (ReadLine(s, pending, line)) {
            std::lock_guard<std::mutex> lock(mutex_);
            transcript_ += line + "\n";
          }
          Say(s, "235 ok\r\n");
        } else if (line.rfind("HELO", 0) == 0 || line.rfind("AUTH", 0) == 0) {
          Say(s, line.rfind("AUTH", 0) == 0 ? "235 ok\r\n" : "250 sink\r\n");
        } else if (line.rfind("MAIL FROM:", 0) == 0) {
          mail = Mail{line.substr(10), {}, ""};
          Say(s, "250 ok\r\n");
        } else if (line.rfind("RCPT TO:", 0) == 0) {
          mail.recipients.push_back(line.substr(8));
          Say(s, "250 ok\r\n");
        } else if (line == "DATA") {
          Say(s, "354 go on\r\n");
          while (ReadLine(s, pending, line) && line != ".") mail.data += line + "\n";
          {
            std::lock_guard<std::mutex> lock(mutex_);
            mails_.push_back(mail);
          }
          Say(s, "250 queued\r\n");
        } else if (line == "QUIT") {
          Say(s, "221 bye\r\n");
          break;
        } else {
          Say(s, "250 ok\r\n");
        }
      }
      ::close(s);
    }
  }

  bool offerLogin_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Mail> mails_;
  std::string transcript_;
};

// GlobalLog on a file of the test's own, closed at the end.
class MailLog {
 public:
  // Sends the global log to mail.log in this object's own folder at the given level; the remaining
  // arguments are passed as they stand.
  explicit MailLog(int level) { InitGlobalLog(folder_.File("mail.log").c_str(), level, "mailtest", 1 << 20, 2); }
  // Closing here lets the next test open its own log; folder_ is destroyed after this body runs,
  // so the file still exists when it is closed.
  ~MailLog() { GlobalLog.CloseLog(); }
  std::string Text() const { return testing::ReadFile(folder_.File("mail.log")); }

 private:
  testing::TestFolder folder_;
};

// One sink receives two calls, and each message must carry only its own recipients, split from the
// comma-separated list.
TEST(SendEMail, EachCallGoesToItsOwnRecipients) {
  SmtpSink sink;
  ASSERT_EQ(SendEMail(sink.Address().c_str(), "pacs@clinic.pl", "a@x.pl, b@y.pl", "Alert", "Disc full.\nSecond line"),
            0);
  ASSERT_EQ(SendEMail(sink.Address().c_str(), "pacs@clinic.pl", "c@z.pl", "Next", ".starts with a dot"), 0);
  const auto mails = sink.Mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].from, "<pacs@clinic.pl>");
  EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"<a@x.pl>", "<b@y.pl>"}));
  EXPECT_EQ(mails[1].recipients, (std::vector<std::string>{"<c@z.pl>"}));
  EXPECT_NE(mails[0].data.find("Subject: Alert\n"), std::string::npos);
  EXPECT_NE(mails[0].data.find("Date: "), std::string::npos);
  EXPECT_NE(mails[0].data.find("Disc full.\nSecond line\n"), std::string::npos) << mails[0].data;
  // The leading dot is doubled on the wire; the sink keeps it raw.
  EXPECT_NE(mails[1].data.find("\n..starts with a dot\n"), std::string::npos) << mails[1].data;
}

struct RefusedCase {
  const char* name;
  const char* sender;
  const char* recipients;
  const char* subject;
  // Text that must appear in the log for the refusal.
  const char* logged;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// A list of only blanks and commas counts as no recipients, and a CR or LF in any header field or
// address refuses the whole request.
const RefusedCase kRefused[] = {
    {"NoRecipients", "pacs@clinic.pl", "", "s", "Mail error: No To address/es specified"},
    {"OnlyCommas", "pacs@clinic.pl", " , ,", "s", "Mail error: No To address/es specified"},
    {"NoSender", "", "a@x.pl", "s", "Mail error: No From address specified"},
    {"LineBreakInSubject", "pacs@clinic.pl", "a@x.pl", "Hi\r\nBcc: evil@x.pl", "Line break"},
    {"LineBreakInRecipients", "pacs@clinic.pl", "a@x.pl\r\nRCPT TO:<evil@x.pl>", "s", "Line break"},
    {"LineBreakInSender", "pacs@clinic.pl\nX: y", "a@x.pl", "s", "Line break"},
};

class SendEMailRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SendEMailRefused, NothingIsSentAndTheReasonIsLogged) {
  SmtpSink sink;
  MailLog log(0);
  const auto& c = GetParam();
  // Refusal is -1 with nothing delivered, checked through the sink's empty mail list.
  EXPECT_EQ(SendEMail(sink.Address().c_str(), c.sender, c.recipients, c.subject, "text"), -1);
  EXPECT_TRUE(sink.Mails().empty());
  EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Requests, SendEMailRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendEMail, UnreachableServerFails) {
  std::string address;
  {
    // Leaving the block closes the listener, so nothing accepts on that port afterwards.
    SmtpSink gone;  // a port that was free a moment ago
    address = gone.Address();
  }
  MailLog log(0);
  EXPECT_EQ(SendEMail(address.c_str(), "pacs@clinic.pl", "a@x.pl", "s", "t"), -1);
  EXPECT_NE(log.Text().find("Mail error: "), std::string::npos);
}

TEST(SendEMail, DialogueIsLoggedWithTheLoginHidden) {
  SmtpSink sink(true);
  MailLog log(3);
  // The login is reset right after the call, before any assertion can end the test, so later tests
  // send without one.
  SetEMailLogin("operator", "s3cret-pass");
  const int rc = SendEMail(sink.Address().c_str(), "pacs@clinic.pl", "a@x.pl", "s", "t");
  SetEMailLogin("", "");
  const std::string text = log.Text();
  ASSERT_EQ(rc, 0) << text;
  // At level 3 each step of the dialogue is logged behind the "Mail error: " prefix, and every
  // step must be found.
  for (const char* step : {"EHLO kavrinlite.local", "MAIL FROM:", "RCPT TO:", "DATA", "QUIT"})
    EXPECT_NE(text.find(std::string("Mail error: ") + step), std::string::npos) << step << "\n" << text;
  // The sink saw AUTH PLAIN, so the login was really sent, yet the log may hold neither the
  // password nor its encodings.
  EXPECT_NE(sink.Transcript().find("AUTH PLAIN"), std::string::npos) << sink.Transcript();
  // base64 of "\0operator\0s3cret-pass" and of the password alone
  for (const char* secret : {"s3cret-pass", "AG9xIREhgS5rDDFkW0YtgW9fDIZz", "czNjcmV0LXBhc3M"})
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

}  // namespace
}  // namespace orvane
