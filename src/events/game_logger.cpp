/*
 * Filters, colours and forwards debug messages: Log drops those that the on/off switch or the
 * category filter excludes, and GetColoredMessage wraps the rest in colour tags before the
 * engine's log gets them.
 */
#include "events/game_logger.h"

#include "platform/core/log.h"

namespace dinosim {

void GameLogger::Log(LogCategory category, std::string_view message, GameLogType logLevel) {
    // Categories are tested as bits, and one shared bit is enough: Home is 17, or 16 + 1, so it
    // passes when the filter holds Network or General.
    if (!IsLoggingEnabled || (static_cast<int>(category) & LogFilter) == 0) return;
    const std::string line = GetColoredMessage(category, message);
    switch (logLevel) {
        case GameLogType::Warning:
            dinosim::Log::Warning(line);
            break;
        case GameLogType::Error:
            dinosim::Log::Error(line);
            break;
        default:
            dinosim::Log::Info(line);
            break;
    }
}

std::string GameLogger::GetColoredMessage(LogCategory category, std::string_view message) {
    const std::string* tag = &GeneralColor;
    switch (static_cast<int>(category)) {
        case 2:
            tag = &GameplayColor;
            break;
        case 4:
            tag = &AICategoryColor;
            break;
        case 8:
            tag = &ADColor;
            break;
        case 16:
            tag = &NetworkColor;
            break;
        case 17:
            tag = &HomeColor;
            break;
        default:
            break;
    }
    return *tag + std::string(message) + ResetColor;
}

}  // namespace dinosim
