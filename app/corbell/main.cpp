#include "platform/engine/LogSink.h"

int main() {
    Engine::LogSink::Write(Engine::LogType::Log, "corbell: start");
    Engine::LogSink::Write(Engine::LogType::Log, "corbell: exit");
    return 0;
}
