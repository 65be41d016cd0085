namespace engine
{
// Keeps the library non-empty while the layer grows.
const char* Version() { return "0.1"; }
} // namespace engine
