#pragma once

// Short plain-text e-mail through an SMTP server (STARTTLS when the server
// offers it). The SMTP dialogue goes to GlobalLog at level 3 and errors at
// level 0, each line prefixed "Mail error: "; login secrets are never logged.

namespace orvane {

extern "C" {
// server: "host" or "host:port" (null: "127.0.0.1", port 25); recipients
// separated by ",". 0 when the server accepted the mail, -1 otherwise (no
// sender or recipients, CR or LF in the sender, recipients or subject, or the
// server unreachable or refusing).
int SendEMail(const char* server, const char* sender, const char* recipients, const char* subject,
              const char* text);
}

// A login for servers that require one; empty user: none (the default).
void SetEMailLogin(const char* user, const char* password);

}  // namespace orvane
