#pragma once

#include <platform/Picture.h>

namespace pellora {

// What the preview window asks of the document it shows.
class PreviewDocument {
 public:
  virtual ~PreviewDocument() = default;

  virtual int Pages() = 0;
  // The page at full size: the printable page at the screen's twips per
  // pixel, drawn as the page layout draws it (images over the text).
  virtual platform::Picture RenderPage(int page) = 0;
  // qePrintOptionFlags for the print options window.
  virtual int PrintOptions() const = 0;
  virtual int Copies() const = 0;
  virtual void PrintDoc(int startPage, int endPage, int copies, bool collate, int printerNumber) = 0;
};

}  // namespace pellora
