# Wraps an HTML page into a one-part web archive (MHTML) for the page the
# main window opens: -DSOURCE=<page.htm> -DTARGET=<file.mhtml>.
file(READ ${SOURCE} page)
set(boundary "----=_KavrinLite_help_page")
file(WRITE ${TARGET}
  "MIME-Version: 1.0\r\n"
  "Subject: KavrinLite - instrukcja\r\n"
  "Content-Type: multipart/related; type=\"text/html\"; boundary=\"${boundary}\"\r\n"
  "\r\n"
  "--${boundary}\r\n"
  "Content-Type: text/html; charset=\"utf-8\"\r\n"
  "Content-Transfer-Encoding: 8bit\r\n"
  "Content-Location: file:///KavrinLite.htm\r\n"
  "\r\n"
  "${page}\r\n"
  "--${boundary}--\r\n")
