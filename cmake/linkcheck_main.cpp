// The program of a link check: it is only linked, never run.
int main() { return 0; }
