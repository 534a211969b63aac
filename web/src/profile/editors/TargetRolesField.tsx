// The target roles, in rank order: a picker over the role catalogue and the normalising service
// when the backend offers it, else one role per line in a text box.

import { ArrowUp, X } from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { backendClient, type BackendClient } from "../../shell/backendClient";
import { Field } from "../../shell/kit";
import { lines } from "./editorCommon";
import { LinesArea } from "./formControls";
import { isGenericRole } from "./roleCanonical";
import {
  existingPick,
  normalizeTypedRole,
  pickNote,
  roleTypeaheadEnabled,
  searchRoles,
  type RoleOption,
  type RolePick,
} from "./roleService";

const LIMIT = 10;
const textOf = (picks: readonly RolePick[]) => picks.map((p) => p.target).join("\n");
const notAdded = (what: string, reason: string) => `"${what}" was not added. ${reason}`;

export interface TargetRolesFieldProps {
  value: string;
  onChange: (value: string) => void;
  client?: BackendClient;
}

export function TargetRolesField({
  value,
  onChange,
  client = backendClient,
}: TargetRolesFieldProps) {
  const [enabled, setEnabled] = useState(false);
  useEffect(() => {
    let live = true;
    void roleTypeaheadEnabled(client).then((on) => live && setEnabled(on));
    return () => {
      live = false;
    };
  }, [client]);
  if (!enabled) {
    return (
      <LinesArea
        id="ad-roles"
        label="Target roles"
        rows={5}
        placeholder={"Construction Project Manager\nProject Coordinator"}
        hint="One per line. The matcher ranks postings by how well their titles fit these."
        value={value}
        onChange={onChange}
      />
    );
  }
  return <RolePicker value={value} onChange={onChange} client={client} />;
}

function RolePicker({ value, onChange, client }: Required<TargetRolesFieldProps>) {
  const [picks, setPicks] = useState<RolePick[]>(() => lines(value).map(existingPick));
  const committed = useRef(value);
  const [input, setInput] = useState("");
  const [results, setResults] = useState<RoleOption[]>([]);
  const [searchFailed, setSearchFailed] = useState(false);
  const [active, setActive] = useState(-1);
  const [message, setMessage] = useState("");
  const [added, setAdded] = useState("");
  const [pending, setPending] = useState<string[]>([]);
  const pendingRef = useRef<string[]>([]);
  const picksRef = useRef(picks);
  picksRef.current = picks;
  const ticket = useRef(0);
  const listId = useId();

  // The text changed other than through this picker: start again from its lines.
  useEffect(() => {
    if (value !== committed.current) {
      committed.current = value;
      setPicks(lines(value).map(existingPick));
    }
  }, [value]);

  const commit = (next: RolePick[]) => {
    picksRef.current = next;
    setPicks(next);
    committed.current = textOf(next);
    onChange(committed.current);
  };

  useEffect(() => {
    const trimmed = input.trim();
    const mine = ++ticket.current;
    if (trimmed.length < 2) {
      setResults([]);
      setSearchFailed(false);
      return;
    }
    const timer = setTimeout(() => {
      searchRoles(client, trimmed).then(
        (found) => mine === ticket.current && (setResults(found), setSearchFailed(false)),
        () => mine === ticket.current && (setResults([]), setSearchFailed(true)),
      );
    }, 200);
    return () => clearTimeout(timer);
  }, [input, client]);

  const trimmed = input.trim();
  const picked = new Set(picks.map((p) => p.target.toLowerCase()));
  const shown = results.filter((r) => !picked.has(r.target.toLowerCase())).slice(0, 8);
  const offerAdd =
    trimmed.length >= 2 &&
    !isGenericRole(trimmed) &&
    !results.some((r) => r.label.toLowerCase() === trimmed.toLowerCase());
  const options: Array<{ kind: "result"; option: RoleOption } | { kind: "add" }> = [
    ...shown.map((option) => ({ kind: "result" as const, option })),
    ...(offerAdd ? [{ kind: "add" as const }] : []),
  ];
  useEffect(() => setActive(-1), [input, results]);

  const full = () => picksRef.current.length + pendingRef.current.length >= LIMIT;
  const say = (text: string) => setMessage((m) => (m ? `${m} ${text}` : text));

  const choose = (option: RoleOption) => {
    if (full()) return setMessage(notAdded(option.label, "Up to 10 roles."));
    if (!picksRef.current.some((p) => p.target.toLowerCase() === option.target.toLowerCase())) {
      commit([
        ...picksRef.current,
        {
          target: option.target,
          label: option.label,
          family: option.family,
          source: "catalog",
          typed: null,
          note: null,
        },
      ]);
    }
    setInput("");
    setMessage("");
    setAdded(`Added ${option.label}.`);
  };

  const addTyped = async (text: string) => {
    const key = text.trim().toLowerCase();
    if (!key) return;
    if (pendingRef.current.some((p) => p.trim().toLowerCase() === key)) return setInput("");
    const existing = picksRef.current.find(
      (p) => p.label.toLowerCase() === key || p.target.toLowerCase() === key,
    );
    if (existing) {
      setInput("");
      return setMessage(`${existing.label} is already in your roles.`);
    }
    if (full()) return setMessage(notAdded(text.trim(), "Up to 10 roles."));
    pendingRef.current = [...pendingRef.current, text];
    setPending(pendingRef.current);
    setMessage("");
    setAdded("");
    setInput((now) => (now === text ? "" : now));
    try {
      const result = await normalizeTypedRole(client, text);
      if ("refused" in result) {
        setInput((now) => now || text);
        say(notAdded(text.trim(), result.refused));
      } else {
        const same = picksRef.current.find(
          (p) => p.target.toLowerCase() === result.pick.target.toLowerCase(),
        );
        if (same) say(`"${text.trim()}" matches ${same.label}, already in your roles.`);
        else if (picksRef.current.length >= LIMIT) say(notAdded(text.trim(), "Up to 10 roles."));
        else {
          commit([...picksRef.current, result.pick]);
          setAdded(`Added ${result.pick.label}.`);
        }
      }
    } catch {
      setInput((now) => now || text);
      say(notAdded(text.trim(), "Please try again."));
    } finally {
      pendingRef.current = pendingRef.current.filter((p) => p !== text);
      setPending(pendingRef.current);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (options.length === 0) return;
      setActive((at) =>
        Math.min(options.length - 1, Math.max(0, at + (event.key === "ArrowDown" ? 1 : -1))),
      );
    } else if (event.key === "Enter") {
      event.preventDefault();
      const option =
        options[active] ??
        options.find(
          (o) => o.kind === "result" && o.option.label.toLowerCase() === trimmed.toLowerCase(),
        ) ??
        options.find((o) => o.kind === "add");
      if (option?.kind === "result") choose(option.option);
      else if (trimmed) void addTyped(input);
    } else if (event.key === "Escape" && input !== "") {
      event.preventDefault();
      event.stopPropagation();
      setInput("");
    }
  };

  const status = [added, ...pending.map((p) => `Adding "${p.trim()}"...`)]
    .filter(Boolean)
    .join(" ");
  const atCapacity = picks.length + pending.length >= LIMIT;
  return (
    <Field
      label="Target roles"
      hint="Type any job title. The first role ranks first on the board."
      htmlFor="ad-roles-input"
    >
      <ol className="role-picks" aria-label="Target roles in rank order">
        {picks.map((pick, i) => (
          <li key={pick.target} className="profile-chip" title={pick.target}>
            <span>
              {i + 1}. {pick.label}
            </span>
            {i > 0 && (
              <button
                type="button"
                className="icon-button"
                aria-label={`Move ${pick.label} up`}
                onClick={() =>
                  commit(
                    picks.map((p, j) => (j === i - 1 ? picks[i]! : j === i ? picks[i - 1]! : p)),
                  )
                }
              >
                <ArrowUp size={12} aria-hidden="true" />
              </button>
            )}
            <button
              type="button"
              className="icon-button"
              aria-label={`Remove ${pick.label}`}
              onClick={() => commit(picks.filter((_, j) => j !== i))}
            >
              <X size={12} aria-hidden="true" />
            </button>
          </li>
        ))}
      </ol>
      {picks.map((pick, i) => {
        const note = pickNote(pick);
        if (!note) return null;
        return (
          <div key={pick.target} className="text-muted t-12">
            {pick.label}: {note}
            {pick.source === "ai_match" && pick.typed && (
              <button
                type="button"
                className="link-button"
                onClick={() =>
                  commit(
                    picks.map((p, j) =>
                      j === i
                        ? {
                            target: p.typed!,
                            label: p.typed!,
                            family: p.family,
                            source: "own_words",
                            typed: p.typed,
                            note: null,
                          }
                        : p,
                    ),
                  )
                }
              >
                {" "}
                Use my words
              </button>
            )}
          </div>
        );
      })}
      <input
        id="ad-roles-input"
        className="input"
        role="combobox"
        aria-label="Add a target role"
        aria-expanded={options.length > 0}
        aria-controls={listId}
        aria-activedescendant={active >= 0 ? `${listId}-${active}` : undefined}
        placeholder={atCapacity ? "Up to 10 roles" : "Type a job title"}
        value={input}
        onChange={(e) => setInput(e.target.value)}
        onKeyDown={onKeyDown}
      />
      {atCapacity && (
        <div className="text-muted t-12">Up to 10 roles. Remove one to add another.</div>
      )}
      {options.length > 0 && (
        <ul className="role-options" role="listbox" id={listId}>
          {options.map((o, i) => (
            <li
              key={o.kind === "result" ? o.option.slug : "add"}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === active}
              className={i === active ? "is-active" : undefined}
              onMouseDown={(e) => {
                e.preventDefault();
                if (o.kind === "result") choose(o.option);
                else void addTyped(input);
              }}
            >
              {o.kind === "result" ? (
                <>
                  <span>{o.option.label}</span>{" "}
                  <span className="text-faint t-12">{o.option.family}</span>
                </>
              ) : (
                `Add "${trimmed}"`
              )}
            </li>
          ))}
        </ul>
      )}
      {searchFailed && (
        <div className="text-muted t-12">
          Role search is unavailable right now. You can still add your own words.
        </div>
      )}
      {message && <div className="field-error">{message}</div>}
      <div className="visually-hidden" aria-live="polite">
        {options.length === 1 ? "1 suggestion" : `${options.length} suggestions`}
      </div>
      {status && (
        <div className="text-muted t-12" aria-live="polite">
          {status}
        </div>
      )}
    </Field>
  );
}
