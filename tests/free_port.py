# Prints a loopback port that nothing holds now, outside Linux's ephemeral range (so the
# program's own port is never one the system hands a client), for the shell tests that
# start the program.
import random
import socket

for _ in range(100):
    port = random.randint(20000, 30000)
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
        print(port)
        break
    except OSError:
        pass
    finally:
        s.close()
