// An entry's own bullets: each in its box, moved up or down, removed, and a new one added.

import { ArrowDown, ArrowUp, Plus, X } from "lucide-react";
import { Button } from "../../shell/kit";
import { newBullet } from "./listEditorRules";
import { moveItem } from "../profileLists";

export interface Bullet {
  id: string;
  text: string;
}

export interface BulletListProps {
  title: string;
  /** Under the title, before the bullets. */
  intro?: string;
  /** In each empty box, and each box's name. */
  placeholder: string;
  addLabel: string;
  /** The entry the bullets belong to; new bullets' ids start with its id. */
  entry: { id: string; bullets: readonly Bullet[] };
  onChange: (bullets: Bullet[]) => void;
  /** No more bullets can be added once there are this many. */
  max?: number;
}

export function BulletList({
  title,
  intro,
  placeholder,
  addLabel,
  entry,
  onChange,
  max,
}: BulletListProps) {
  const { bullets } = entry;
  return (
    <div className="editor-block">
      <div className="eyebrow">{title}</div>
      {intro && <p className="text-muted t-13">{intro}</p>}
      {bullets.map((b, i) => (
        <BulletRow
          key={b.id}
          text={b.text}
          placeholder={placeholder}
          first={i === 0}
          last={i === bullets.length - 1}
          onText={(text) => onChange(bullets.map((x, j) => (j === i ? { ...x, text } : x)))}
          onMove={(step) => onChange(moveItem(bullets, i, i + step))}
          onRemove={() => onChange(bullets.filter((_, j) => j !== i))}
        />
      ))}
      <Button
        size="sm"
        iconLeft={<Plus size={14} aria-hidden="true" />}
        disabled={max !== undefined && bullets.length >= max}
        onClick={() => onChange([...bullets, newBullet(entry.id)])}
      >
        {addLabel}
      </Button>
    </div>
  );
}

interface BulletRowProps {
  text: string;
  placeholder: string;
  first: boolean;
  last: boolean;
  onText: (text: string) => void;
  onMove: (step: -1 | 1) => void;
  onRemove: () => void;
}

function BulletRow({ text, placeholder, first, last, onText, onMove, onRemove }: BulletRowProps) {
  return (
    <div className="bullet-row">
      {!first && (
        <button
          type="button"
          className="icon-button"
          aria-label="Move bullet up"
          onClick={() => onMove(-1)}
        >
          <ArrowUp size={13} aria-hidden="true" />
        </button>
      )}
      {!last && (
        <button
          type="button"
          className="icon-button"
          aria-label="Move bullet down"
          onClick={() => onMove(1)}
        >
          <ArrowDown size={13} aria-hidden="true" />
        </button>
      )}
      <textarea
        className="textarea grow"
        rows={2}
        placeholder={placeholder}
        aria-label={placeholder}
        value={text}
        onChange={(event) => onText(event.target.value)}
      />
      <button type="button" className="icon-button" aria-label="Remove bullet" onClick={onRemove}>
        <X size={13} aria-hidden="true" />
      </button>
    </div>
  );
}
