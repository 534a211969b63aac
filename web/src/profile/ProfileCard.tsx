import type { ReactNode } from "react";
import { Button, Section } from "../shell/kit";

export interface ProfileCardProps {
  title: string;
  description?: ReactNode;
  onEdit: () => void;
  note: string | null;
  children: ReactNode;
}

/** One section of the profile: its summary, an Edit button and who edited it last. */
export function ProfileCard({ title, description, onEdit, note, children }: ProfileCardProps) {
  return (
    <Section
      title={title}
      description={description}
      action={
        <Button size="sm" onClick={onEdit} aria-label={`Edit ${title.toLowerCase()}`}>
          Edit
        </Button>
      }
      footer={note ? <span className="text-faint t-12">{note}</span> : undefined}
    >
      {children}
    </Section>
  );
}

export function SubBlock({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="stack-2">
      <div className="eyebrow">{title}</div>
      <div className="flow-2">{children}</div>
    </div>
  );
}
