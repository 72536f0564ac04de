#pragma once
// A category-filtered, colour-tagged debug log front end. Off by default; when enabled, the
// tagged lines of the categories that pass the filter go to the engine's log.

#include <string>
#include <string_view>

namespace dinosim {

enum class LogCategory : int { General = 1, Gameplay = 2, AI = 4, AD = 8, Network = 16, Home = 17 };
enum class GameLogType : int { Log = 0, Warning = 1, Error = 2 };

class GameLogger {
  public:
    static inline bool IsLoggingEnabled = false;
    static inline int LogFilter = 31;  // General, Gameplay, AI, AD and Network
    static inline std::string GeneralColor = "<color=#FFFFFF>";
    static inline std::string GameplayColor = "<color=#00FF00>";
    static inline std::string AICategoryColor = "<color=#FF4500>";
    static inline std::string ADColor = "<color=#0000FF>";
    static inline std::string NetworkColor = "<color=#FFD700>";
    static inline std::string HomeColor = "<color=#8B80F9>";
    static inline std::string ResetColor = "</color>";

    static void Log(LogCategory category, std::string_view message,
                    GameLogType logLevel = GameLogType::Log);
    static std::string GetColoredMessage(LogCategory category, std::string_view message);
};

}  // namespace dinosim
