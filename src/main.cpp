// The game's entry point; start-up grows here as the layers arrive.
int main() { return 0; }
