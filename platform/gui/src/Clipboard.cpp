/*
 * Thin wrappers over the system clipboard. Each one calls Ensure first, because
 * QGuiApplication::clipboard needs an application. Text passes through ToQ and FromQ, pictures
 * through ToDisplayImage and MakePicture.
 */
#include <platform/Clipboard.h>

#include <QClipboard>
#include <QGuiApplication>

#include "GuiInternals.h"

namespace platform {

void Clipboard::Clear() {
  Application::Ensure();
  QGuiApplication::clipboard()->clear();
}

void Clipboard::SetText(const std::string& text) {
  Application::Ensure();
  QGuiApplication::clipboard()->setText(ToQ(text));
}

std::string Clipboard::GetText() {
  Application::Ensure();
  return FromQ(QGuiApplication::clipboard()->text());
}

void Clipboard::SetPicture(const Picture& picture) {
  Application::Ensure();
  QGuiApplication::clipboard()->setImage(ToDisplayImage(picture));
}

Picture Clipboard::GetPicture() {
  Application::Ensure();
  const QImage image = QGuiApplication::clipboard()->image();
  // When the clipboard holds no image, an empty Picture is returned instead of converting a null
  // QImage.
  return image.isNull() ? Picture() : MakePicture(image);
}

}  // namespace platform
