/*
 * Maps each TUiState to its status panel text, giving Working an empty string. The final return
 * covers a value outside the listed enumerators, which also yields an empty string.
 */
#include "ui/ui_state.h"

namespace rivel::ui {

QString uiStateText(TUiState state) {
    switch (state) {
    case TUiState::Inactive: return QStringLiteral(" inactive");
    case TUiState::Browse: return QStringLiteral(" browse");
    case TUiState::Edit: return QStringLiteral(" edit");
    case TUiState::Insert: return QStringLiteral(" insert");
    case TUiState::Add: return QStringLiteral(" add");
    case TUiState::Working: return QString();
    case TUiState::Loading: return QStringLiteral(" loading");
    case TUiState::Busy: return QStringLiteral(" busy");
    case TUiState::Exporting: return QStringLiteral(" exporting");
    }
    return QString();
}

}  // namespace rivel::ui
