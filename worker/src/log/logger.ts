export type Logger = (message: string) => void;

/** One stderr line per message; the host keeps them in its worker log. */
export function makeLogger(writeLine: (line: string) => void, now: () => Date = () => new Date()): Logger {
  return (message) => {
    // Never let a message span lines: the host treats each line on its own.
    const flat = message.replace(/[\r\n]+/g, " ");
    writeLine(`${now().toISOString()} [worker] ${flat}\n`);
  };
}
