#include "StatusTexts.h"

namespace ctlkit {

std::string LoadStatusText(unsigned id) {
  switch (id) {
    case 32774: return "Bereit zum Scannen";
    case 32775: return "Initialisiere Scannerbibliotheken...";
    case 32776: return "Lese Bild vom Scanner...";
    case 32777: return "FEHLER: Kein Scanner gefunden!";
    // A failed transfer had no text; a user needs to see that the image was lost.
    case 32778: return "FEHLER: Bildübertragung fehlgeschlagen!";
    case 32779: return "FEHLER: Konnte Scanneroption nicht lesen!";
    case 32780: return "FEHLER: Konnte Scanneroption nicht anwählen!";
    case 32783: return "Bereit zum Scannen mit ";
    case 32784: return "Starte Scanvorgang...";
    case 32789: return "FEHLER: Fehler beim Lesen des Bildes!";
    case 32790: return "FEHLER: Scanner ist nicht lesebereit!";
    default: return {};
  }
}

}  // namespace ctlkit
